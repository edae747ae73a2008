#pragma once
// A panel's line edit that takes the one file or folder a drag names (the template, the output
// folder), where any other drag of files goes to the file list.

#include <QString>

class QMimeData;
class QObject;

namespace velmora {

class FieldDrop {
public:
    virtual ~FieldDrop() = default;
    // The path that `field` takes from the drag, when `field` is the panel's and the drag is
    // of its kind; else the empty text.
    virtual QString field_takes(const QObject* field, const QMimeData& dragged) const = 0;
    // The drag was dropped: the field takes the path. Called while the drop is handled.
    virtual void take_dropped(const QString& path) = 0;
};

} // namespace velmora
