#pragma once

#include "browse/commandstate.h"

#include <QList>
#include <QPointer>

class QAction;
class QWidget;

// The buttons and menu entries that carry each command. Applying a CommandState enables
// exactly those whose command it allows; what is bound to no command keeps its own state.
class CommandBindings
{
public:
    void bind(Command command, QAction *action);
    void bind(Command command, QWidget *widget);
    void apply(const CommandState &state) const;

private:
    struct Binding
    {
        Command command;
        QPointer<QAction> action;
        QPointer<QWidget> widget;
    };
    QList<Binding> m_bindings;
};
