#pragma once

#include <QString>

// How a demo folder is laid out: the script beside the program, the pictures in "daten".
namespace demo {

// The demo script that "Demo - MORVIX" loads.
inline const QString kScript = QStringLiteral("morvix.dmo");

// The folder of the slide pictures, inside the program folder.
inline const QString kDataFolder = QStringLiteral("daten");

// The file of a slide picture that the script names relative to the data folder
// `datenpfad` (which ends with a separator). Scripts written on Windows separate folders
// with a backslash; a name in other letter case than the file is matched as on Windows.
QString PicturePath(const QString& datenpfad, const QString& name);

}  // namespace demo
