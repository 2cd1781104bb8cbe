#pragma once

#include <QString>

// The program-wide state shared by the main window and the picture viewer.
namespace Module1 {

// The path of the picture to open: written by the picture-row click, read by the viewer's
// load step. Empty at start; keeps its last value for the program's lifetime.
extern QString gazoumei;

} // namespace Module1
