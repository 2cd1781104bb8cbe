#pragma once

// What the navigation and picture tests read: the dictionaries, the pictures their entries
// name, and the sample encyclopedia. The run of the program is fixtures::Session.

#include "fixtures.h"
#include "session.h"

namespace navigationfixtures {

using fixtures::Session;
using fixtures::Shown;

// "→" in code page 932: it marks a cross-reference line.
#define ARROW "\x81\xa8"

// Five entries that refer to each other. "old lighthouse" stands before "lighthouse", so a
// jump to lighthouse finds both and shows the old one first.
// clang-format off
inline const QByteArray harborDictionary = fixtures::titleLine + fixtures::crlfLines({
    "Y",
    "harbor",
    "minato",
    "The harbor lies on the lake.",
    ARROW "lighthouse",
    ARROW "mill",
    "pic=pics/harbor.png",
    "pic=pics/boats.png",
    "Boats leave at dawn.",
    "/",
    "H",
    "old lighthouse",
    "furui toudai",
    "The lighthouse that stood before the present one.",
    ARROW "lighthouse",
    ARROW,
    "/",
    "H",
    "lighthouse",
    "toudai",
    "The lighthouse stands on the cape.",
    ARROW "harbor",
    ARROW "keeper",
    ARROW "nowhere",
    "pic=pics/lamp.png",
    "pic=",
    "pic= pics/lamp.png",
    "pic=pics/missing.png",
    "/",
    "P",
    "keeper",
    "moribito",
    "The keeper of the lamp.",
    ARROW "lighthouse",
    "/",
    "Y",
    "mill",
    "mizuguruma",
    "The mill by the river.",
    ARROW "harbor",
    "pic=pics/mill.png",
    "/",
    "*end",
});

// Two entries for the body search. The mill's body has several line breaks before its
// later lines; "river.The" stands in the ferry's text and runs across two of the mill's
// lines.
inline const QByteArray millDictionary = fixtures::titleLine + fixtures::crlfLines({
    "Y",
    "ferry",
    "watashi",
    "Boats cross the river.They carry grain.",
    ARROW "mill",
    "pic=pics/ferry.png",
    "/",
    "Y",
    "mill",
    "mizuguruma",
    "The mill turns.",
    "",
    ARROW "ferry",
    "pic=pics/mill.png",
    "Grain comes down the river.",
    "The miller grinds it to flour and sells it.",
    "/",
    "*end",
});
// clang-format on

#undef ARROW

// The pictures those entries name, at their own sizes in pixels. pics/missing.png is
// missing on purpose.
inline const fixtures::Pictures pictures = {
    {"pics/harbor.png", {300, 200}}, {"pics/boats.png", {60, 40}}, {"pics/lamp.png", {30, 50}},
    {" pics/lamp.png", {70, 20}},    {"pics/mill.png", {90, 60}},  {"pics/ferry.png", {40, 40}},
};

// A file of the sample encyclopedia that comes with the program.
inline QByteArray sampleFile(const QString &name)
{
    QFile file(QStringLiteral(SAMPLE_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace navigationfixtures
