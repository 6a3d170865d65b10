/*
 * Builds the voucher-number row for a dialog: the widgets belong to `parent`, while the returned
 * layout has no owner until the caller adds it to a layout of its own.
 */
#include "lettingmanagement/ui/beleg_zeile.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace kovaro {

BelegZeile NeueBelegZeile(QWidget* parent)
{
    BelegZeile z;
    z.edit = new QLineEdit(parent);
    z.edit->setObjectName(QStringLiteral("BelegEdit"));
    z.edit->setMaximumWidth(90);
    z.auf = new QToolButton(parent);
    z.auf->setArrowType(Qt::UpArrow);
    z.ab = new QToolButton(parent);
    z.ab->setArrowType(Qt::DownArrow);
    z.layout = new QHBoxLayout;
    z.layout->addWidget(z.edit);
    z.layout->addWidget(z.auf);
    z.layout->addWidget(z.ab);
    z.layout->addStretch();
    return z;
}

} // namespace kovaro
