/*
 * Sorts the command line into one Request without opening anything; the only look at the file
 * system is a stat of the operand. parse makes one pass that separates Qt's options from operands,
 * then settles the action: a bad option ends the pass at once, help goes before version, and both
 * go before any check of the operands. Names stay raw bytes throughout and become text only
 * through shownName, for messages.
 */
#include "app/commandline.h"

#include <sys/stat.h>

namespace commandline {

namespace {

// Qt's standard options, which QApplication takes from the command line itself, written
// with one dash or two. A row with a value takes the next argument; "-style=fusion" and
// the like pass as they are written.
struct QtOption
{
    const char *name; // without its dashes
    bool takesValue;
};

// A row's flag decides whether parse takes the following argument too. A wrong flag would make an
// option's value look like a folder, or swallow the folder as a value.
constexpr QtOption qtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"style", true},           {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

// Options whose value Qt reads only after "=".
constexpr const char *qtOptionsWithEquals[] = {
    "style=", "stylesheet=", "qmljsdebugger=", "dialogs=", "fontengine="};

// The name of a Qt option without its dashes, or an empty array when argument is none.
QByteArray qtOptionName(const QByteArray &argument)
{
    if (!argument.startsWith('-'))
        return {};
    return argument.mid(argument.startsWith("--") ? 2 : 1);
}

const QtOption *findQtOption(const QByteArray &name)
{
    for (const QtOption &option : qtOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

// Tests the start of the name only: "style=fusion" matches "style=", while a bare "style" is left
// to the table above.
bool isQtOptionWithEquals(const QByteArray &name)
{
    for (const char *prefix : qtOptionsWithEquals)
        if (name.startsWith(prefix))
            return true;
    return false;
}

enum class Kind { Missing, Folder, File, Other };

// stat follows symbolic links, so a link to a folder counts as a folder. Any failure of stat, such
// as a denied search permission on the path, also counts as Missing.
Kind kindOf(const QByteArray &path)
{
    struct stat info;
    if (::stat(path.constData(), &info) != 0)
        return Kind::Missing;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    return S_ISREG(info.st_mode) ? Kind::File : Kind::Other;
}

// The name the viewer reads its dictionary under, as bytes of the file system.
const QByteArray dictionaryName = QByteArrayLiteral("quelvora.jtn");

// Starts from a fresh Request, so Qt options collected before the error are dropped.
Request usage(const QString &problem)
{
    Request request;
    request.action = Action::Usage;
    request.problem = problem;
    return request;
}

} // namespace

QString shownName(const QByteArray &name)
{
    // Bytes that are no UTF-8 show as U+FFFD; control characters as \xHH.
    QString shown;
    for (const QChar c : QString::fromUtf8(name)) {
        // A newline in a name becomes the four characters \x0a and cannot split the message over
        // two lines.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

Request parse(const QList<QByteArray> &arguments)
{
    Request request;
    QList<QByteArray> operands;
    bool optionsEnded = false;
    bool help = false, version = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments[i];
        // A lone "-" and an empty argument are operands too, as is everything after "--".
        if (optionsEnded || argument.size() < 2 || !argument.startsWith('-')) {
            operands << argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version" || argument == "-V") {
            version = true;
        } else if (const QtOption *option = findQtOption(qtOptionName(argument))) {
            request.qtArguments << argument;
            if (option->takesValue) {
                // Checked before the index moves on, since the value is read with ++i. The value
                // is taken whatever it looks like: in "-style --help" the second word is the
                // style, not a request for help.
                if (i + 1 == arguments.size())
                    return usage(QStringLiteral("%1 には値が要ります").arg(shownName(argument)));
                request.qtArguments << arguments[++i];
            }
        } else if (isQtOptionWithEquals(qtOptionName(argument))) {
            request.qtArguments << argument;
        } else {
            return usage(QStringLiteral("不明なオプション: %1").arg(shownName(argument)));
        }
    }
    // Acted on only after the whole line was read, so "--help --bogus" reports the unknown option,
    // while "--help a b" still prints the help.
    if (help)
        return {Action::Help, {}, {}, {}};
    if (version)
        return {Action::Version, {}, {}, {}};
    if (operands.size() > 1)
        return usage(QStringLiteral("引数が多すぎます"));
    // The folder stays empty here, which stands for the working directory.
    if (operands.isEmpty())
        return request;

    const QByteArray &named = operands.first();
    switch (kindOf(named)) {
    case Kind::Folder:
        request.folder = named;
        return request;
    case Kind::File: {
        // The dictionary itself, as a file manager's "Open with" passes it: its folder.
        const qsizetype slash = named.lastIndexOf('/');
        // Without a slash lastIndexOf gives -1, so mid(0) compares the whole name.
        if (named.mid(slash + 1) != dictionaryName)
            return usage(
                QStringLiteral("%1 は辞書ファイル quelvora.jtn ではありません: "
                               "辞書のあるフォルダか、その quelvora.jtn を指定してください")
                    .arg(shownName(named)));
        // "a/quelvora.jtn" gives "a" and a bare "quelvora.jtn" gives ".". For "/quelvora.jtn" the
        // slash is at 0 and one byte is kept, giving "/" instead of an empty name, which would
        // mean the working directory.
        request.folder = slash < 0 ? QByteArrayLiteral(".") : named.left(slash + (slash == 0));
        return request;
    }
    case Kind::Other:
    case Kind::Missing:
        break;
    }
    return usage(QStringLiteral("フォルダがありません: %1").arg(shownName(named)));
}

QString usageText()
{
    return QStringLiteral("使い方: quelvora [フォルダ | フォルダ/quelvora.jtn] [Qt のオプション]\n"
                          "        quelvora --help | --version\n");
}

QString helpText()
{
    return usageText() +
           QStringLiteral(
               "\n"
               "改訂ヴェルタ事典を検索して読みます。辞書 quelvora.jtn とマニュアル\n"
               "quelvorajiten.txt は、フォルダを指定すればそのフォルダから、指定しなければ\n"
               "今いるフォルダから読みます。\n"
               "\n"
               "  フォルダ        そのフォルダで起動したように開く\n"
               "  フォルダ/quelvora.jtn\n"
               "                  その辞書のフォルダを開く\n"
               "  --help, -h      この説明を表示して終わる\n"
               "  --version, -V   版を表示して終わる\n"
               "  --              これより後はオプションではなく名前 (例: -- -x)\n"
               "\n"
               "Qt の標準オプション (-platform, -qwindowgeometry, -style, -reverse など)\n"
               "は Qt に渡します。詳しくは quelvora(1)。\n");
}

QString versionText()
{
    return QStringLiteral("quelvora " QUELVORA_VERSION "\n");
}

} // namespace commandline
