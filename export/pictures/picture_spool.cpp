// The spool of converted pictures (pictures.h): appended from the threads that check them, read
// back one at a time as the package is written. It lies in the export's scratch folder, which
// goes with the export however it ends.

#include <mutex>

#include <QFile>

#include "pictures.h"

namespace velmora::xlsx {

struct PictureSpool::File {
    explicit File(const QString& file_path)
        : path(file_path)
        , file(file_path) {}
    const QString path;
    std::mutex lock;
    QFile file;
    qint64 end = 0;
    bool opened = false;
};

namespace {

// A piece of the spool, read again through a handle of its own: reads come from several
// threads and never move the writer's position.
class SpooledPicture : public PictureSource {
public:
    SpooledPicture(std::shared_ptr<const PictureSpool::File> spool, qint64 at, qint64 size)
        : spool_(std::move(spool))
        , at_(at)
        , size_(size) {}
    QByteArray read() const override { return head(size_); }
    QByteArray head(qint64 n) const override {
        QFile f(spool_->path);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(at_)) {
            return {};
        }
        return f.read(std::min(n, size_));
    }

private:
    std::shared_ptr<const PictureSpool::File> spool_;
    qint64 at_;
    qint64 size_;
};

} // namespace

PictureSpool::PictureSpool(const QString& folder)
    : file_(std::make_shared<File>(folder + QStringLiteral("/pictures"))) {}

PictureSpool::~PictureSpool() = default;

PictureBytes PictureSpool::add(const QByteArray& bytes) {
    const std::lock_guard<std::mutex> hold(file_->lock);
    File& f = *file_;
    if (!f.opened) {
        f.opened = f.file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    if (!f.opened || !f.file.seek(f.end) || f.file.write(bytes) != bytes.size() ||
        !f.file.flush()) {
        return {};
    }
    const qint64 at = f.end;
    f.end += bytes.size();
    return PictureBytes(std::make_shared<SpooledPicture>(file_, at, bytes.size()), bytes.size());
}

} // namespace velmora::xlsx
