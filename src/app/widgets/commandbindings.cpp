/*
 * Keeps pairs of a command and the action or widget that carries it, and sets their enabled state
 * from a CommandState.
 */
#include "commandbindings.h"

#include <QAction>
#include <QWidget>

void CommandBindings::bind(Command command, QAction *action)
{
    m_bindings.append({command, action, nullptr});
}

void CommandBindings::bind(Command command, QWidget *widget)
{
    m_bindings.append({command, nullptr, widget});
}

void CommandBindings::apply(const CommandState &state) const
{
    for (const Binding &b : m_bindings) {
        const bool enabled = state.isEnabled(b.command);
        // A QPointer turns null when its object is deleted, so a destroyed action or widget is
        // skipped.
        if (b.action)
            b.action->setEnabled(enabled);
        if (b.widget)
            b.widget->setEnabled(enabled);
    }
}
