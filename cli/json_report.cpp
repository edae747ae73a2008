#include "json_report.h"

#include <QCryptographicHash>

#include "json_writer.h"
#include "word_processor.h"

namespace velmora::cli {
namespace {

using io::JsonWriter;

void string_array(JsonWriter& w, const QStringList& items) {
    w.raw("[");
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) {
            w.raw(", ");
        }
        w.string(items.at(i));
    }
    w.raw("]");
}

void content_json(JsonWriter& w, const ExtractContent& content) {
    if (const QString* text = as_text(content)) {
        w.raw("{\"kind\": \"text\", \"text\": ").string(*text).raw("}");
    } else if (const QStringList* row = as_row(content)) {
        w.raw("{\"kind\": \"row\", \"cells\": ");
        string_array(w, *row);
        w.raw("}");
    } else if (const TableRecord* table = as_table(content)) {
        w.raw("{\"kind\": \"table\", \"data\": [");
        for (int i = 0; i < table->data.size(); ++i) {
            if (i > 0) {
                w.raw(", ");
            }
            string_array(w, table->data.at(i));
        }
        w.raw("]}");
    } else if (const ImageRecord* image = as_image(content)) {
        const QByteArray sha256 =
            QCryptographicHash::hash(image->data, QCryptographicHash::Sha256).toHex();
        w.raw("{\"kind\": \"image\", \"id\": ")
            .string(image->id)
            .raw(", \"content_type\": ")
            .string(image->content_type)
            .raw(", \"bytes\": ")
            .number(image->data.size())
            .raw(", \"sha256\": \"")
            .raw(sha256.constData())
            .raw("\"}");
    } else {
        w.raw("{\"kind\": \"none\"}");
    }
}

} // namespace

bool write_json_report(QIODevice& out, const std::vector<WordDocument>& documents,
                       const QStringList& errors, const QList<ExtractResult>& results) {
    JsonWriter w(out);
    w.raw("{\n  \"documents\": [");
    for (std::size_t i = 0; i < documents.size(); ++i) {
        w.item(static_cast<int>(i), 2);
        w.raw("{\"path\": ")
            .string(documents[i].file_path)
            .raw(", \"file\": ")
            .string(documents[i].file_name)
            .raw("}");
    }
    w.end_list(documents.empty(), 2);

    w.raw(",\n  \"errors\": [");
    for (int i = 0; i < errors.size(); ++i) {
        w.item(i, 2);
        w.string(errors.at(i));
    }
    w.end_list(errors.isEmpty(), 2);

    w.raw(",\n  \"results\": [");
    for (int i = 0; i < results.size(); ++i) {
        const ExtractResult& r = results.at(i);
        w.item(i, 2);
        w.raw("{\"path\": ")
            .string(r.path)
            .raw(", \"file\": ")
            .string(r.file)
            .raw(", \"rule_name\": ")
            .string(r.rule_name)
            .raw(", \"rule_type\": ")
            .string(r.rule_type)
            .raw(", \"content\": ");
        content_json(w, r.content);
        if (!as_table(r.content) && !as_image(r.content)) {
            w.raw(", \"display\": ").string(display_text(r.content));
        }
        w.raw("}");
    }
    w.end_list(results.isEmpty(), 2);
    w.raw("\n}\n");
    return w.finish();
}

} // namespace velmora::cli
