// guarded_selection_model.h
//
// The item tree's selection model. Before the current node moves (a click,
// a key, a programmatic selection) it asks the database window whether the
// item being left may be left; a refusal keeps both the current node and
// the selection where they are. The database window verifies and saves the
// item being left in that question (its outside file, its note, its lists,
// the next item's password).

#ifndef QV_UI_WINDOW_GUARDED_SELECTION_MODEL_H_
#define QV_UI_WINDOW_GUARDED_SELECTION_MODEL_H_

#include <functional>

#include <QItemSelectionModel>

namespace ui {

class GuardedSelectionModel final : public QItemSelectionModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(GuardedSelectionModel)

 public:
  using Guard = std::function<bool(const QModelIndex& to)>;

  explicit GuardedSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr)
      : QItemSelectionModel(model, parent) {}

  // guard(to) runs before the current index moves to a different index;
  // false keeps it. Without a guard every move is allowed.
  void setGuard(Guard guard) { m_guard = std::move(guard); }

  void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
  void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
  void select(const QItemSelection& selection,
              QItemSelectionModel::SelectionFlags command) override;

 private:
  Guard m_guard;
  bool m_asking = false;
  // The last move was refused: the selection change the view sends right
  // after it for the same node (a click sets the current index, then
  // selects) is dropped too.
  QPersistentModelIndex m_refused;
};

}  // namespace ui

#endif  // QV_UI_WINDOW_GUARDED_SELECTION_MODEL_H_
