#pragma once

#include "dictionary/check.h"

#include <QString>

// The name of the module that decodes pictures for check, and of its one function, which
// returns a dictionary::PictureStatus for the path given as UTF-16; for a picture in a format
// that the viewer does not show, it writes the format's name into format, ended by a zero
// byte, cut to formatCapacity bytes with it.
inline constexpr char pictureModuleName[] = "jtntool-pictures.so";
inline constexpr char pictureProbeSymbol[] = "quelvoraProbePicture";
using PictureProbeFunction = int (*)(const char16_t *path, long long length, char *format,
                                     int formatCapacity);

// Finds and loads the module: beside the executable (the build folder), or in
// ../lib/quelvora from it (an installed tree). Returns an empty probe, with a reason, when
// it is not there.
dictionary::PictureProbe loadPictureProbe(QString &whyNot);
