#include "json_report.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "word_processor.h"

namespace velmora::cli {
namespace {

QJsonArray string_array(const QStringList& items) {
    QJsonArray out;
    for (const QString& s : items) {
        out.append(s);
    }
    return out;
}

QJsonObject content_json(const ExtractContent& content) {
    QJsonObject o;
    if (const QString* text = as_text(content)) {
        o.insert(QStringLiteral("kind"), QStringLiteral("text"));
        o.insert(QStringLiteral("text"), *text);
    } else if (const QStringList* row = as_row(content)) {
        o.insert(QStringLiteral("kind"), QStringLiteral("row"));
        o.insert(QStringLiteral("cells"), string_array(*row));
    } else if (const TableRecord* table = as_table(content)) {
        QJsonArray data;
        for (const QStringList& r : table->data) {
            data.append(string_array(r));
        }
        o.insert(QStringLiteral("kind"), QStringLiteral("table"));
        o.insert(QStringLiteral("data"), data);
    } else if (const ImageRecord* image = as_image(content)) {
        o.insert(QStringLiteral("kind"), QStringLiteral("image"));
        o.insert(QStringLiteral("id"), image->id);
        o.insert(QStringLiteral("content_type"), image->content_type);
        o.insert(QStringLiteral("bytes"), image->data.size());
        o.insert(QStringLiteral("sha256"),
                 QString::fromLatin1(
                     QCryptographicHash::hash(image->data, QCryptographicHash::Sha256).toHex()));
    } else {
        o.insert(QStringLiteral("kind"), QStringLiteral("none"));
    }
    return o;
}

} // namespace

QByteArray json_report(const std::vector<WordDocument>& documents, const QStringList& errors,
                       const QList<ExtractResult>& results) {
    QJsonArray docs;
    for (const WordDocument& d : documents) {
        docs.append(QJsonObject{{QStringLiteral("path"), d.file_path},
                                {QStringLiteral("file"), d.file_name}});
    }
    QJsonArray out_results;
    for (const ExtractResult& r : results) {
        QJsonObject o{{QStringLiteral("path"), r.path},
                      {QStringLiteral("file"), r.file},
                      {QStringLiteral("rule_name"), r.rule_name},
                      {QStringLiteral("rule_type"), r.rule_type},
                      {QStringLiteral("content"), content_json(r.content)}};
        if (!as_table(r.content) && !as_image(r.content)) {
            o.insert(QStringLiteral("display"), display_text(r.content));
        }
        out_results.append(o);
    }
    const QJsonObject root{{QStringLiteral("documents"), docs},
                           {QStringLiteral("errors"), string_array(errors)},
                           {QStringLiteral("results"), out_results}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace velmora::cli
