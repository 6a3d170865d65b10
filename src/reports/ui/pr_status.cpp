/*
 * Builds the small status window with its label and cancel button. Control runs through the public
 * Weiter flag: a click only clears it, and nothing here sets it back, so each batch needs a new
 * window or a reset by the caller.
 */
#include "reports/ui/pr_status.h"

#include "foundation/ui/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TPrStatus::TPrStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrStatus"));
    setWindowTitle(QStringLiteral("Druckstatus"));
    ApplyLookAndFeel(this);
    auto* root = new QVBoxLayout(this);
    lblDruckstatus = new QLabel(QStringLiteral("Status:"), this);
    lblDruckstatus->setObjectName(QStringLiteral("lblDruckstatus"));
    lblDruckstatus->setMinimumWidth(420);
    root->addWidget(lblDruckstatus);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    AbbruchBtn = new QPushButton(QStringLiteral("&Abbruch"), this);
    AbbruchBtn->setObjectName(QStringLiteral("AbbruchBtn"));
    // Otherwise the dialog would make this its default button and Enter would cancel the batch.
    AbbruchBtn->setAutoDefault(false);
    row->addWidget(AbbruchBtn);
    root->addLayout(row);
    // The window stays until its caller releases it; the button only asks the loop to stop.
    connect(AbbruchBtn, &QPushButton::clicked, this, [this] { Weiter = false; });
}

} // namespace kovaro
