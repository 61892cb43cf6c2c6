// Shows a ListLines in a QListView. Appends are published to the view in one batch when the event loop
// next runs, so a handler that appends two million lines pays for one row insertion, not two million.
#pragma once

#include <QAbstractListModel>

#include "platform/list_lines.h"

class ListLinesModel : public QAbstractListModel {
 public:
  ListLinesModel(ListLines& lines, int itemHeight, QObject* parent = nullptr);
  ~ListLinesModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void setItemHeight(int height);
  // Publishes pending changes to the view now.
  void sync();
  // A list box that is hidden shows no lines: its view, and what assistive technology reads through it,
  // then has none (otherwise the lines of a hidden box report themselves as showing). Shown again, it has
  // every line.
  void setHidden(bool hidden);
  bool hidden() const { return hidden_; }

 private:
  void scheduleSync();

  ListLines& lines_;
  int itemHeight_;
  int shown_ = 0;                  // rows the view knows of
  std::uint64_t shownGeneration_;  // lines_.generation() when shown_ was published
  bool syncPending_ = false;
  bool hidden_ = false;
};
