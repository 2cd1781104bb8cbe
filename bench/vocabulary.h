#pragma once

// The invented vocabulary of the synthetic dictionary, in UTF-8. gendict converts it to
// code page 932 once at start.
//
// Two characters never occur here, so that the default planted texts of gendict.cpp occur
// only where gendict puts them: "ゼ" (default headword text) and "翡" (default body
// text). Every character must exist in code page 932; "ヴ" is avoided because its
// hiragana form does not.

namespace vocabulary {

struct Word
{
    const char *text;
    const char *reading;
};

// Two-kanji stems, the building blocks of most headwords.
inline constexpr Word stems[] = {
    {"蒼環", "そうかん"},   {"霧嶺", "むれい"},     {"星律", "せいりつ"},   {"詠鐘", "えいしょう"},
    {"宝苑", "ほうえん"},   {"暁灯", "ぎょうとう"}, {"碧門", "へきもん"},   {"銀泉", "ぎんせん"},
    {"織輪", "しょくりん"}, {"朔風", "さくふう"},   {"白檀", "びゃくだん"}, {"紅庭", "こうてい"},
    {"玲瓏", "れいろう"},   {"天秤", "てんびん"},   {"月桂", "げっけい"},   {"石英", "せきえい"},
    {"琴座", "ことざ"},     {"羅針", "らしん"},     {"灰塔", "かいとう"},   {"遠鳴", "とおなり"},
    {"静海", "せいかい"},   {"楓原", "かえではら"}, {"望楼", "ぼうろう"},   {"光輪", "こうりん"},
    {"水晶", "すいしょう"}, {"聖杖", "せいじょう"}, {"古譜", "こふ"},       {"翔雲", "しょううん"},
    {"緋柱", "ひちゅう"},   {"千灯", "せんとう"},   {"黎明", "れいめい"},   {"雪花", "せっか"},
};

// Invented names in katakana.
inline constexpr Word names[] = {
    {"ルミナ", "るみな"},     {"カラド", "からど"}, {"オルベ", "おるべ"},
    {"ツェラン", "つぇらん"}, {"ミスラ", "みすら"}, {"ハルコ", "はるこ"},
    {"ネリス", "ねりす"},     {"トワル", "とわる"}, {"シグナ", "しぐな"},
    {"アルメ", "あるめ"},     {"クオレ", "くおれ"}, {"ベルナ", "べるな"},
    {"ソラン", "そらん"},     {"イレム", "いれむ"}, {"ダリオ", "だりお"},
    {"マキナ", "まきな"},     {"ノエラ", "のえら"}, {"フェルン", "ふぇるん"},
    {"ラグナ", "らぐな"},     {"エスト", "えすと"}, {"カディス", "かでぃす"},
    {"モルテ", "もるて"},     {"セリカ", "せりか"}, {"ティオ", "てぃお"},
};

// Endings of headwords, one list per kind of entry.
inline constexpr Word termEndings[] = {
    {"式", "しき"}, {"論", "ろん"}, {"祭", "さい"}, {"派", "は"}, {"律", "りつ"}, {"法", "ほう"},
};
inline constexpr Word bookEndings[] = {
    {"記", "き"}, {"録", "ろく"}, {"伝", "でん"},
    {"譜", "ふ"}, {"典", "てん"}, {"文書", "ぶんしょ"},
};
inline constexpr Word headquartersEndings[] = {
    {"本部", "ほんぶ"}, {"評議会", "ひょうぎかい"}, {"公会議", "こうかいぎ"}, {"院", "いん"},
    {"館", "かん"},     {"書記局", "しょききょく"},
};
inline constexpr Word churchEndings[] = {
    {"教会", "きょうかい"},
    {"聖堂", "せいどう"},
    {"修道会", "しゅうどうかい"},
    {"礼拝堂", "れいはいどう"},
};
inline constexpr Word otherEndings[] = {
    {"聖歌", "せいか"}, {"巡礼", "じゅんれい"}, {"会", "かい"},
    {"暦", "こよみ"},   {"紋章", "もんしょう"},
};
inline constexpr Word placeEndings[] = {
    {"郷", "ごう"}, {"島", "とう"}, {"谷", "こく"}, {"湾", "わん"}, {"高原", "こうげん"},
};

// Nouns of the body text.
inline constexpr const char *nouns[] = {
    "祭壇",   "巡礼", "書簡",   "聖堂", "写本",   "鐘楼",   "回廊",   "典礼",   "教区",
    "修道院", "泉",   "灯火",   "碑文", "旋律",   "年代記", "学派",   "評議会", "楽章",
    "紋章",   "石碑", "古文書", "儀式", "聖歌隊", "大司教", "図書室", "中庭",   "礼拝",
    "祈祷書", "教義", "伝承",   "遺構", "聖遺物", "写字室", "鐘",     "庭園",   "港",
};

// Predicates that end a sentence in the past tense.
inline constexpr const char *predicates[] = {
    "記された",   "伝えられた", "改められた",   "編纂された", "受け継がれた",
    "再建された", "定められた", "見いだされた", "移された",   "納められた",
};

// Openers placed in front of some sentences.
inline constexpr const char *openers[] = {
    "また、", "のちに", "一方で、", "その後、", "伝承によれば、", "近年では", "古くから", "",
};

// Sentence patterns. {S} a stem or name, {N} a noun, {V} a predicate, {C} an opener,
// {Y} a year in full-width digits, {E} an ending of a term or book.
inline constexpr const char *sentences[] = {
    "{S}は{N}の{N}として知られる。",
    "{C}{S}の{N}は{Y}年に{V}。",
    "{S}と{S}の間では、{N}をめぐる議論が長く続いた。",
    "{S}の{N}には、古い{N}が今も残されている。",
    "{C}{N}は{S}によって{V}。",
    "一説には、{S}が{N}の起源であるという。",
    "{S}{E}は、{N}と{N}を結ぶ{N}であった。",
    "{Y}年、{S}で最初の{N}が行われた。",
    "{C}{S}の{N}は「{S}{E}」と呼ばれるようになった。",
    "{N}の{N}については、{S}の{N}に詳しい記述がある。",
};

// The sentence that carries the planted body text, written where {T} stands.
inline constexpr const char *plantedSentence = "{S}の{N}には「{T}」と刻まれた{N}が{V}。";

} // namespace vocabulary
