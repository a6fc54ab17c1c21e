// guarded_selection_model.cc

#include "ui/window/guarded_selection_model.h"

namespace ui {

void GuardedSelectionModel::setCurrentIndex(const QModelIndex& index,
                                            QItemSelectionModel::SelectionFlags command) {
  // Each call forgets the previous refusal, so only the selection that directly follows a refused
  // move is dropped.
  m_refused = QPersistentModelIndex();
  // The guard is asked only for a move to a different index, and not while it is already being
  // asked.
  if (index != currentIndex() && m_guard && !m_asking) {
    // The guard may show questions; a move it starts itself is not asked again.
    m_asking = true;
    const bool allowed = m_guard(index);
    m_asking = false;
    if (!allowed) {
      m_refused = index;
      return;
    }
  }
  QItemSelectionModel::setCurrentIndex(index, command);
}

void GuardedSelectionModel::select(const QModelIndex& index,
                                   QItemSelectionModel::SelectionFlags command) {
  // Goes through the range overload, so the refusal check is in one place.
  select(QItemSelection(index, index), command);
}

void GuardedSelectionModel::select(const QItemSelection& selection,
                                   QItemSelectionModel::SelectionFlags command) {
  // The refused selection is dropped only once: the refusal is cleared, so a later select of that
  // node goes through.
  if (m_refused.isValid() && selection.contains(m_refused)) {
    m_refused = QPersistentModelIndex();
    return;
  }
  QItemSelectionModel::select(selection, command);
}

}  // namespace ui
