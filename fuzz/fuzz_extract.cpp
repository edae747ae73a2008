// Rules of every type on whatever document the reader makes of arbitrary bytes (a package, or
// a part list as in fuzz_open_docx): the testkit's rules at every edge of the document, with
// keywords taken from its own texts (its text boxes and headers included) and from the input's
// first bytes. Every result must have its type's shape, be well-formed text, and agree with the
// document's list of pictures.

#include <cstdint>
#include <string>

#include "edge_rules.h"
#include "fuzz_check.h"
#include "part_list.h"
#include "evaluate.h"
#include "extraction.h"

using namespace velmora;
using velmora::fuzz::require;

namespace {

// The document's own keywords after one made of the input's first bytes; eight at most, since
// every pair of them makes rules.
QStringList keywords(const docx::Document& d, const std::uint8_t* data, std::size_t size) {
    QStringList out{QString::fromUtf8(reinterpret_cast<const char*>(data),
                                      static_cast<int>(std::min<std::size_t>(size, 2)))};
    out << testkit::keywords_of(d);
    out.removeAll(QString());
    out.removeDuplicates();
    return out.mid(0, 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    docx::OpenResult opened = fuzz::open_input(data, size);
    if (!opened) {
        return 0;
    }
    const WordDocument doc(FilePath::from_text(QStringLiteral("fuzz.docx")),
                       std::move(opened.document));
    const QList<ImageRecord> images = extraction::get_all_images(doc);
    for (const ExtractRule& r :
         testkit::edge_rules(doc.content(), keywords(doc.content(), data, size))) {
        const std::string fault = testkit::result_fault(r, extract_by_rule(doc, r), images);
        require(fault.empty(), fault);
    }
    return 0;
}
