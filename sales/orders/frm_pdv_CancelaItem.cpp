/*
 * Shows the owner's item table in a grid and closes with result 1 or 2, whether from a button, a
 * key caught at the grid or a key that reaches the dialog. The owner fills dtsItens, CamposDaGrade
 * and dialogos before the first showing, since the data set, the columns and the saved layout are
 * bound only then. Height and position are worked out again at each showing from the current
 * number of items.
 */
#include "frm_pdv_CancelaItem.h"

#include <core/ger_uteis.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Tfrm_pdv_CancelaItem::Tfrm_pdv_CancelaItem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_pdv_CancelaItem"));
    setWindowTitle(QStringLiteral("Cancelar item"));
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    // Neither button takes the focus or becomes the automatic default, so the keyboard stays with
    // the grid and Enter goes through the key handlers below.
    for (QPushButton* b : {btnCancelar, btnConfirmar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        barra->addWidget(b);
    }
    barra->addStretch();
    v->addLayout(barra);
    grid_Produtos = new vk::ui::DataGrid(this);
    grid_Produtos->setObjectName(QStringLiteral("grid_Produtos"));
    grid_Produtos->installEventFilter(this);
    v->addWidget(grid_Produtos);
    connect(btnCancelar, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { done(1); });
    resize(700, 400);
}

// Each step adds 100 to the height and takes 50 off the top, so the middle stays at 500: 15 items
// give 400 at 300, 16 give 500 at 250.
std::pair<int, int> Tfrm_pdv_CancelaItem::alturaETopo(int itens)
{
    if (itens <= 15) return {400, 300};
    if (itens <= 20) return {500, 250};
    if (itens <= 25) return {600, 200};
    return {700, 150};
}

void Tfrm_pdv_CancelaItem::showEvent(QShowEvent* e)
{
    if (m_primeira) {
        m_primeira = false;
        static const char* const titulos[] = {"Item", "Descrição", "Quantidade", "Valor unitário", "Sub total"};
        static const int larguras[] = {50, 260, 90, 110, 110};
        QList<vk::ui::DataGrid::Column> colunas;
        // value(i) yields an empty name past the end of the list, so a shorter CamposDaGrade does
        // not fail here.
        for (int i = 0; i < 5; ++i) colunas << vk::ui::DataGrid::Column{QString::fromUtf8(titulos[i]), CamposDaGrade.value(i), larguras[i], true, {}};
        if (dtsItens) grid_Produtos->setDataSet(dtsItens);
        grid_Produtos->setGridColumns(colunas);
        // Amounts as the user reads them (17,50), quantities with three decimals.
        grid_Produtos->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(),
                                                      {{CamposDaGrade.value(2), 3}, {CamposDaGrade.value(3), 2}, {CamposDaGrade.value(4), 2}});
        if (dialogos) dialogos->ConfigColunasGrid(grid_Produtos, QStringLiteral("Load"), QStringLiteral("frm_pdv_CancelaItem"), false);
    }
    const auto [altura, topo] = alturaETopo(dtsItens ? dtsItens->RecordCount() : 0);
    // Within the screen whatever its size: the top keeps the window whole.
    const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 728);
    // With 728 available and 30 items, the height drops from 700 to 688 and the top from 150 to
    // 10.
    const int h = qMin(altura, tela.height() - 40);
    setGeometry(tela.x() + (tela.width() - 700) / 2, tela.y() + qMin(topo, tela.height() - h - 30), 700, h);
    grid_Produtos->dataSetModel().refresh();
    grid_Produtos->setFocus();
    QDialog::showEvent(e);
}

bool Tfrm_pdv_CancelaItem::eventFilter(QObject* o, QEvent* e)
{
    // The grid has the focus and would receive Enter first; returning true keeps the key from it
    // once the dialog is answered.
    if (o == grid_Produtos && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!(k->modifiers() & Qt::ControlModifier) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            done(1);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tfrm_pdv_CancelaItem::keyPressEvent(QKeyEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) return QDialog::keyPressEvent(e);
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: done(1); return;
    // Esc is answered here because QDialog's own handling rejects with result 0, not 2.
    case Qt::Key_Escape:
    case Qt::Key_F10: done(2); return;
    default: QDialog::keyPressEvent(e);
    }
}
