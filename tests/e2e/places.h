#pragma once

#include <QRect>
#include <QSize>

// Where the visitor finds things: client coordinates in pixels of the window that shows
// them, taken from the window designs (twips / 15, rounded).
namespace places {

inline constexpr QSize kClient{1016, 729};

// The menu.
inline constexpr QRect kDemo{400, 348, 113, 19};
inline constexpr QRect kBezug{400, 377, 113, 19};
inline constexpr QRect kEnde{400, 406, 113, 19};
inline constexpr QRect kPdfMorvix{393, 482, 121, 19};
inline constexpr QRect kPdfBuero{527, 482, 121, 19};

// The running-time notice.
inline constexpr QRect kNotice{546, 327, 376, 123};
inline constexpr QRect kStarten{578, 417, 142, 21};
inline constexpr QRect kNoticeAbbrechen{742, 417, 142, 21};

// The player bar of the show.
inline constexpr QRect kStop{238, 3, 80, 20};
inline constexpr QRect kZurueck{330, 3, 80, 20};
inline constexpr QRect kVor{416, 3, 80, 20};
inline constexpr QRect kSchneller{502, 3, 80, 20};
inline constexpr QRect kLangsamer{586, 3, 80, 20};
inline constexpr QRect kShowAbbrechen{678, 3, 80, 20};

// The show area, 15360 × 9060 twips at 400 twips from the top; its right edge lies beyond
// the client area.
inline constexpr QRect kShowArea{0, 27, 1024, 604};
inline constexpr int kShowAreaTwipsWidth = 15360;
inline constexpr int kShowAreaTwipsHeight = 9060;

// The info window's back label "<< zurück".
inline constexpr QRect kInfoZurueck{66, 658, 115, 25};

}  // namespace places
