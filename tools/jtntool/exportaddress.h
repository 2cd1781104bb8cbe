#pragma once

#include "tools/jtntool/exportindex.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace jtnexport {

// The address of an entry in the web edition: a fragment taken from the entry itself, so
// that inserting or removing an entry elsewhere in the file leaves it as it was. It is the
// headword and the reading as the hit list shows them ("油壺《あぶらつぼ》"), and for the
// second and later entries with the same text the count of them ("油壺《あぶらつぼ》2").
//
// What an HTML id or a URL fragment cannot hold as it is (white space, control
// characters, " < > ` # %) becomes "_"; a text longer than longestAddress characters is
// cut, and the hash of the whole of it keeps it apart from others cut alike. The count is
// taken over the addresses so made, so every entry's address differs from every other.
class EntryAddresses
{
public:
    static constexpr qsizetype longestAddress = 64;

    explicit EntryAddresses(const ExportIndex &index);

    // The fragment of an entry, without "#".
    QString address(uint32_t entry) const;
    // True when the address is the headword, "《", the reading and "》" as they are: the
    // search index then leaves it out, and the script makes it from the two.
    bool isPlain(uint32_t entry) const;

private:
    const ExportIndex &index_;
    // How many earlier entries have the same address before their count.
    std::vector<uint32_t> earlier_;
};

// The address of a headword and a reading before the count is added.
QString baseAddress(QStringView headword, QStringView reading);

// The 32-bit FNV-1a hash of a text's UTF-16 code units, which the scripts compute alike.
uint32_t textHash(QStringView text);

} // namespace jtnexport
