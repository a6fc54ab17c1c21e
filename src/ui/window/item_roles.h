// item_roles.h
//
// The custom data roles of the item tree model.

#ifndef QV_UI_WINDOW_ITEM_ROLES_H_
#define QV_UI_WINDOW_ITEM_ROLES_H_

#include <Qt>

namespace ui {

enum ItemRole {
  ItemIdRole = Qt::UserRole + 1,  // int: the item ID (the node's state index)
  OffsetRole,                     // int: the record offset (the node's data)
  ImageIndexRole,                 // int: the icon number shown
  SelectedImageIndexRole,         // int: the icon number shown while selected
};

}  // namespace ui

#endif  // QV_UI_WINDOW_ITEM_ROLES_H_
