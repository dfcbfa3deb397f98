#pragma once

// The publisher of the demonstration. Fictional: the names, the address and the
// domains (under the reserved .test top-level domain) belong to no real company.
// Every picture and every window that shows a publisher detail takes it from here,
// so the card, the logo, the address strip, the captions and the info window agree.
namespace publisher {

inline constexpr char16_t kCompany[] = u"Vokt Softlabor";  // 14 characters
inline constexpr char16_t kCompanyCaps[] = u"VOKT SOFTLABOR";
inline constexpr char16_t kStreet[] = u"Kesselgasse 7";
inline constexpr char16_t kTown[] = u"D-99998 Brunnhausen";
inline constexpr char16_t kPhone[] = u"Tel. 0 99 98 / 47 11 30";
inline constexpr char16_t kFax[] = u"Fax 0 99 98 / 47 11 31";
inline constexpr char16_t kEmail[] = u"info@vokt-lab.test";
inline constexpr char16_t kWeb[] = u"www.vokt-lab.test";  // 17 characters
inline constexpr char16_t kWeb2[] = u"www.morvix-demo.test";
inline constexpr char16_t kFieldsOfWork[] = u"Technisch-wissenschaftliche Software";

}  // namespace publisher
