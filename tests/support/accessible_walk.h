#pragma once

#include <QAccessible>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <memory>

// Qt switches its accessibility on when an assistive technology connects through the platform's bridge; the
// offscreen platform has no bridge, so a test does what the bridge does on connecting.
void switchOnAccessibility();

// What a screen reader asks of a window through Qt's AT-SPI bridge, every request with the indexes it counted
// before: it walks the tree and hears every object's children, texts, states, places, relations, actions,
// values, texts by offset and table cells; the contents change (a list reloads to fewer rows, a scroll bar
// goes at a resize, a dialog closes); its queued requests then name what it counted earlier.
//
//   AccessibleWalk leitor;
//   leitor.walk(screen);                // everything, with indexes out of range too
//   screen->resize(1024, 600);          // the contents change
//   leitor.askAgain();                  // every object still there, with the counts seen then
//   QVERIFY2(leitor.faults().isEmpty(), qPrintable(leitor.faults().join('\n')));
//   QVERIFY2(leitor.unnamed().isEmpty(), qPrintable(leitor.unnamed().join('\n')));
//
// A request that brings the program down (or hangs it) ends the test there, under AddressSanitizer with its
// report; an answer a client cannot take is a fault: a child past the end (made up, or one the count left
// out), a cell that the bridge reads through answered as none, a child given an index other than its own, a
// scroll area answered by Qt's own interface, which reads past the end of its list.
class AccessibleWalk {
public:
    AccessibleWalk();
    ~AccessibleWalk();
    AccessibleWalk(const AccessibleWalk &) = delete;
    AccessibleWalk &operator=(const AccessibleWalk &) = delete;

    // Walks root's accessible tree, and the interface of every widget of root's window under it.
    void walk(QWidget *root);
    // Asks every object seen by the walks that is still there, with the counts seen then, and walks it again.
    void askAgain();

    QStringList faults() const { return _faults; }
    // What a screen reader would announce without a name among the objects walked: every focusable control,
    // every table, list and tree, every header view and header cell. A list of a combo box, a spin box's
    // field and the like speak through the control around them and have no interface of their own, or answer
    // its name.
    QStringList unnamed() const { return _unnamed; }
    int asked() const { return int(_seen.size()); }

private:
    struct Seen {
        int children = 0;
        int rows = 0;
        int columns = 0;
        int characters = 0;
    };

    void visit(QAccessibleInterface *iface, int depth);
    void probe(QAccessibleInterface *iface, const Seen &before);
    void probeTable(QAccessibleInterface *iface, QAccessibleTableInterface *table, const Seen &before);
    void probeCell(QAccessibleInterface *cell);
    void probeText(QAccessibleTextInterface *text, int before);
    void fault(QAccessibleInterface *iface, const QString &what);
    void checkName(QAccessibleInterface *iface);

    QHash<QAccessible::Id, Seen> _seen;
    QList<QPointer<QWidget>> _roots;
    QSet<QAccessible::Id> _visited; // in the walk under way
    QStringList _faults;
    QStringList _unnamed;
    std::unique_ptr<QWidget> _foreign; // a window of its own, whose objects are no one else's children
};
