// The list of differences as a tree: single settings at the top level, a curve's
// settings under the curve's title.

#include "app/differencesdialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lang/langtext.h"

namespace app {
namespace {

// Turns a language-tagged text into a QString, passing it through lang::translated first.
QString text(const char* langText)
{
    const std::string s = lang::translated(langText);
    return QString::fromStdString(s);
}

// Builds the QString from the explicit byte count, reading the bytes as UTF-8, so the whole
// std::string is taken and no terminator is needed.
QString qstr(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Column 0 of every row keeps its index into differences_ under this role. Group rows and the "no
// differences" row keep -1, so the Take buttons can tell them apart from real differences.
constexpr int kIndexRole = Qt::UserRole;

}  // namespace

// Only sets up the widgets: a four-column tree (setting, PC, unit, file) above the buttons. The
// captions and the rows are set by refresh(), so the dialog stays empty and unlabelled until
// refresh() is called.
TFormDifferences::TFormDifferences(ListSource source, Take take, QWidget* parent)
    : QDialog(parent), source_(std::move(source)), take_(std::move(take))
{
    setObjectName(QStringLiteral("FormDifferences"));
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(4);
    tree_->setRootIsDecorated(true);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    takeOne_ = new QPushButton(this);
    takeAll_ = new QPushButton(this);
    close_ = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(takeOne_);
    buttons->addWidget(takeAll_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    // Takes only the selected rows whose index lies inside differences_ and whose unit value
    // differs; every other row is skipped. take_ is not called when nothing is chosen, but the
    // list is rebuilt from source_ either way.
    connect(takeOne_, &QPushButton::clicked, this, [this] {
        std::vector<params::SettingDifference> chosen;
        for (const QTreeWidgetItem* item : tree_->selectedItems()) {
            const int at = item->data(0, kIndexRole).toInt();
            if (at >= 0 && at < int(differences_.size()) && differences_[std::size_t(at)].unitDiffers)
                chosen.push_back(differences_[std::size_t(at)]);
        }
        if (!chosen.empty())
            take_(chosen);
        refresh();
    });
    // Takes every difference whose unit value differs, whether or not it is shown as selected.
    connect(takeAll_, &QPushButton::clicked, this, [this] {
        std::vector<params::SettingDifference> chosen;
        for (const params::SettingDifference& d : differences_)
            if (d.unitDiffers)
                chosen.push_back(d);
        if (!chosen.empty())
            take_(chosen);
        refresh();
    });
    // Group rows and the empty-list row only have Qt::ItemIsEnabled, so they cannot be selected.
    // Any selection is therefore made of setting rows.
    connect(tree_, &QTreeWidget::itemSelectionChanged, this,
            [this] { takeOne_->setEnabled(!tree_->selectedItems().isEmpty()); });
}

// Fetches the list again from source_ and rebuilds everything, captions included. Calling it again
// after a change of language therefore shows the new texts.
void TFormDifferences::refresh()
{
    differences_ = source_();
    setWindowTitle(text("###Differences##Unterschiede##Rozdíly"));
    tree_->setHeaderLabels({text("###Setting##Einstellung##Nastavení"), text("###PC##PC##PC"),
                            text("###Unit##Einheit##Jednotka"), text("###File##Datei##Soubor")});
    takeOne_->setText(text("###Take the unit's value##Wert der Einheit übernehmen##Převzít hodnotu z jednotky"));
    takeAll_->setText(text("###Take all the unit's values##Alle Werte der Einheit übernehmen##Převzít všechny hodnoty z jednotky"));
    close_->setText(text("###Close##Schließen##Zavřít"));
    tree_->clear();
    bool anyFile = false, anyUnit = false;
    QTreeWidgetItem* group = nullptr;
    std::string groupName;
    for (std::size_t i = 0; i < differences_.size(); ++i) {
        const params::SettingDifference& d = differences_[i];
        // A parent row is started each time the group name differs from the previous entry's. Only
        // consecutive entries share a parent. Example: groups "A","A","","A" give a parent A with
        // two children, one top-level row, then a second parent A with one child. An empty name
        // puts rows at the top level.
        if (d.group != groupName) {
            groupName = d.group;
            group = nullptr;
            if (!groupName.empty()) {
                group = new QTreeWidgetItem(tree_, {qstr(groupName)});
                group->setData(0, kIndexRole, -1);
                group->setFlags(Qt::ItemIsEnabled);
                group->setExpanded(true);
            }
        }
        // The unit and file columns stay blank where that side does not differ from the PC value.
        const QStringList columns{qstr(d.name), qstr(d.windowValue), d.unitDiffers ? qstr(d.unitValue) : QString(),
                                  d.fileDiffers ? qstr(d.fileValue) : QString()};
        auto* item = group ? new QTreeWidgetItem(group, columns) : new QTreeWidgetItem(tree_, columns);
        item->setData(0, kIndexRole, int(i));
        anyFile |= d.fileDiffers;
        anyUnit |= d.unitDiffers;
    }
    if (differences_.empty()) {
        auto* none = new QTreeWidgetItem(tree_, {text("###No differences##Keine Unterschiede##Žádné rozdíly")});
        none->setData(0, kIndexRole, -1);
        none->setFlags(Qt::ItemIsEnabled);
    }
    // The file column is shown only when at least one entry differs from the file.
    tree_->setColumnHidden(3, !anyFile);
    tree_->expandAll();
    for (int c = 0; c < 4; ++c)
        tree_->resizeColumnToContents(c);
    // Take all is enabled only when some unit value differs. Take one follows the selection, which
    // clear() has emptied.
    takeAll_->setEnabled(anyUnit);
    takeOne_->setEnabled(!tree_->selectedItems().isEmpty());
}

}  // namespace app
