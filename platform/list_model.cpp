#include "platform/list_model.h"

#include <QMetaObject>
#include <QSize>
#include <QString>
#include <algorithm>
#include <limits>

namespace {
// QListView keeps two ints per row for its layout (a row's position and the scroll map) in lists that grow
// by doubling: at most 16 bytes per row while it lays the rows out.
constexpr std::size_t viewBytesPerLine = 16;

int rowsOf(const ListLines& lines) {
  return static_cast<int>(std::min<std::size_t>(lines.count(), std::numeric_limits<int>::max()));
}
}  // namespace

ListLinesModel::ListLinesModel(ListLines& lines, int itemHeight, QObject* parent)
    : QAbstractListModel(parent),
      lines_(lines),
      itemHeight_(itemHeight),
      shown_(rowsOf(lines)),
      shownGeneration_(lines.generation()) {
  lines_.setObserver([this] { scheduleSync(); });
  lines_.setViewBytesPerLine(viewBytesPerLine);
}

ListLinesModel::~ListLinesModel() {
  lines_.setObserver(nullptr);
  lines_.setViewBytesPerLine(0);
}

int ListLinesModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || hidden_ ? 0 : shown_;
}

QVariant ListLinesModel::data(const QModelIndex& index, int role) const {
  const auto row = static_cast<std::size_t>(index.row());
  if (!index.isValid() || row >= lines_.count()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(lines_[row]);
  if (role == Qt::SizeHintRole) return QSize(0, itemHeight_);
  return {};
}

void ListLinesModel::setItemHeight(int height) {
  beginResetModel();
  itemHeight_ = height;
  endResetModel();
}

void ListLinesModel::scheduleSync() {
  if (syncPending_) return;
  syncPending_ = true;
  QMetaObject::invokeMethod(
      this, [this] { sync(); }, Qt::QueuedConnection);
}

void ListLinesModel::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  sync();
  beginResetModel();
  hidden_ = hidden;
  endResetModel();
}

void ListLinesModel::sync() {
  syncPending_ = false;
  lines_.releaseViewRoom();  // the view lays the rows out next
  const int rows = rowsOf(lines_);
  if (hidden_) {  // the view has no rows to be told of
    shown_ = rows;
    shownGeneration_ = lines_.generation();
    return;
  }
  if (lines_.generation() != shownGeneration_ || rows < shown_) {
    beginResetModel();
    shown_ = rows;
    shownGeneration_ = lines_.generation();
    endResetModel();
  } else if (rows > shown_) {
    beginInsertRows(QModelIndex(), shown_, rows - 1);
    shown_ = rows;
    endInsertRows();
  }
}
