#pragma once

// Product facts shared by the slides, their captions and the product leaflet, so that a
// price or a requirement is stated once and reads the same everywhere.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cmath>
#include <vector>

namespace product {

inline const QString kName = QStringLiteral("Morvix");
inline const QString kVersion = QStringLiteral("2.1");
inline const QString kDocument = QStringLiteral("Federpendel.mvx");

// The euro exists only as book money here, so prices are quoted in marks and converted
// at the fixed official rate.
inline constexpr double kDmPerEuro = 1.95583;
inline constexpr double kVatPercent = 16.0;
inline constexpr double kShippingDm = 12.0;

struct Price {
  QString article;
  QString item;
  double dm;
};

inline const std::vector<Price>& prices() {
  static const std::vector<Price> list{
      {QStringLiteral("MX-210"), QStringLiteral("Morvix 2.1 Einzelplatzlizenz"), 1290.0},
      {QStringLiteral("MX-215"), QStringLiteral("Morvix 2.1 Netzwerklizenz (5 Plätze)"), 3980.0},
      {QStringLiteral("MX-220"), QStringLiteral("Morvix 2.1 Schul- und Hochschulversion"), 490.0},
      {QStringLiteral("MX-230"), QStringLiteral("Update von Version 1.x"), 390.0},
      {QStringLiteral("MX-290"), QStringLiteral("Gedrucktes Handbuch (320 Seiten)"), 49.0},
  };
  return list;
}

inline const QLocale& german() {
  static const QLocale locale(QLocale::German, QLocale::Germany);
  return locale;
}

// Measured values never carry thousands separators in the program's tables.
inline QString num(double value, int decimals) {
  QLocale plain = german();
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0.0;  // avoids "-0,000"
  return plain.toString(value, 'f', decimals);
}

inline QString money(double value) { return german().toString(value, 'f', 2); }
inline double euro(double dm) { return std::round(dm / kDmPerEuro * 100.0) / 100.0; }
inline QString dmText(double dm) { return money(dm) + QStringLiteral(" DM"); }
inline QString euroText(double dm) { return money(euro(dm)) + QStringLiteral(" \u20AC"); }

struct Requirement {
  QString topic;
  QString minimum;
  QString recommended;
};

inline const std::vector<Requirement>& requirements() {
  static const std::vector<Requirement> list{
      {QStringLiteral("Betriebssystem"), QStringLiteral("Windows 95, 98 oder NT 4.0"),
       QStringLiteral("Windows 98 oder NT 4.0 (SP 4)")},
      {QStringLiteral("Prozessor"), QStringLiteral("Pentium 133 MHz"),
       QStringLiteral("Pentium II 266 MHz")},
      {QStringLiteral("Arbeitsspeicher"), QStringLiteral("32 MB"), QStringLiteral("64 MB")},
      {QStringLiteral("Festplatte"), QStringLiteral("25 MB frei"), QStringLiteral("60 MB frei")},
      {QStringLiteral("Grafik"), QStringLiteral("800 \u00D7 600, 256 Farben"),
       QStringLiteral("1024 \u00D7 768, 65536 Farben")},
      {QStringLiteral("Laufwerk"), QStringLiteral("CD-ROM"), QStringLiteral("CD-ROM")},
  };
  return list;
}

}  // namespace product
