#include "app/commandline.h"

#include <QFileInfo>

namespace commandline {

Request parse(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return {};
    if (arguments.size() > 1)
        return {Action::Usage, {}, QStringLiteral("引数が多すぎます")};
    const QString &argument = arguments.first();
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
        return {Action::Help, {}, {}};
    if (argument == QLatin1String("--version"))
        return {Action::Version, {}, {}};
    // "--" and "-x" are options this program does not have; "./-x" names a folder.
    if (argument.startsWith(u'-'))
        return {Action::Usage, {}, QStringLiteral("不明なオプション: %1").arg(argument)};
    if (!QFileInfo(argument).isDir())
        return {Action::Usage, {}, QStringLiteral("フォルダがありません: %1").arg(argument)};
    return {Action::Run, argument, {}};
}

QString usageText()
{
    return QStringLiteral("使い方: quelvora [フォルダ]\n"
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
               "  フォルダ    そのフォルダで起動したように開く\n"
               "  --help      この説明を表示して終わる\n"
               "  --version   版を表示して終わる\n");
}

QString versionText()
{
    return QStringLiteral("quelvora " QUELVORA_VERSION "\n");
}

} // namespace commandline
