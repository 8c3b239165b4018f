/*
 * Lets the user correct where each database is found, by editing one PATHIB row at a time. The
 * grid holds a copy of the table as text; choosing a row copies its server and path into the two
 * boxes, and saving writes the boxes back to the row named by the grid's alias and company. After
 * a successful save the grid is read again and the same row chosen, so the boxes show what was
 * stored. A hook lets the location rules open the same form on a given row.
 */
#include "frmLocalBancos.h"

#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

TfrmLocalBancos::TfrmLocalBancos(TdtmGerencia& gerencia, QWidget* parent) : QDialog(parent), m_ger(gerencia)
{
    setObjectName(QStringLiteral("frmLocalBancos"));
    setWindowTitle(QStringLiteral("Localização dos bancos de dados"));
    m_modelo = new QStandardItemModel(0, 4, this);
    m_modelo->setHorizontalHeaderLabels(
        {QStringLiteral("Banco"), QStringLiteral("Empresa"), QStringLiteral("Servidor"), QStringLiteral("Caminho")});
    grdBancos = new QTableView(this);
    grdBancos->setObjectName(QStringLiteral("grdBancos"));
    grdBancos->setModel(m_modelo);
    grdBancos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBancos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdBancos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdBancos->horizontalHeader()->setStretchLastSection(true);
    edtServidor = new QLineEdit(this);
    edtServidor->setObjectName(QStringLiteral("edtServidor"));
    edtServidor->setMaxLength(60);
    edtPath = new QLineEdit(this);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    edtPath->setMaxLength(200);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor (ex.: servidor: ou vazio)"), edtServidor);
    form->addRow(QStringLiteral("Caminho"), edtPath);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnFechar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grdBancos);
    l->addLayout(form);
    l->addLayout(botoes);
    resize(640, 360);

    // Emptying the grid in carrega ends with an invalid index; the early return then leaves the
    // boxes as they are.
    connect(grdBancos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (!i.isValid()) return;
        edtServidor->setText(m_modelo->item(i.row(), 2)->text());
        edtPath->setText(m_modelo->item(i.row(), 3)->text());
    });
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmLocalBancos::btnSalvarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    carrega();
}

// Rebuilds the grid from the table. The column order matters: other methods read alias, company,
// server and path as columns 0 to 3.
void TfrmLocalBancos::carrega()
{
    m_modelo->removeRows(0, m_modelo->rowCount());
    vk::db::Query q(m_ger.mainDb);
    q.setSql(QStringLiteral("SELECT ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB FROM PATHIB ORDER BY ALIAS_IB, COD_EMP"));
    for (q.Open(); !q.Eof(); q.Next())
        m_modelo->appendRow({new QStandardItem(q.FieldByName(QStringLiteral("ALIAS_IB")).AsString()),
                             new QStandardItem(QString::number(q.FieldByName(QStringLiteral("COD_EMP")).AsInteger())),
                             new QStandardItem(q.FieldByName(QStringLiteral("SERVIDOR_IB")).AsString()),
                             new QStandardItem(q.FieldByName(QStringLiteral("PATH_IB")).AsString())});
}

// Compares the alias without regard to case and the company as a number. Making the row current
// also fills the boxes through currentRowChanged; false means no row matched and the current one
// is unchanged.
bool TfrmLocalBancos::seleciona(const QString& alias, int codEmp)
{
    for (int r = 0; r < m_modelo->rowCount(); ++r)
        if (m_modelo->item(r, 0)->text().compare(alias, Qt::CaseInsensitive) == 0
            && m_modelo->item(r, 1)->text().toInt() == codEmp) {
            grdBancos->setCurrentIndex(m_modelo->index(r, 0));
            return true;
        }
    return false;
}

void TfrmLocalBancos::btnSalvarClick()
{
    const QModelIndex i = grdBancos->currentIndex();
    if (!i.isValid()) return;
    // The key is copied out before saving because carrega removes the rows it is read from.
    const QString alias = m_modelo->item(i.row(), 0)->text();
    const int codEmp = m_modelo->item(i.row(), 1)->text().toInt();
    Operacao op({.gerencia = &m_ger});
    op.gerencia();
    vk::db::Query q(m_ger.mainDb);
    // COALESCE lets a row with a null company match when the grid gives 0, since a plain
    // comparison with null is never true.
    q.setSql(QStringLiteral("UPDATE PATHIB SET SERVIDOR_IB = :s, PATH_IB = :p WHERE ALIAS_IB = :a AND COALESCE(COD_EMP, 0) = :e"));
    q.setParam(QStringLiteral("s"), edtServidor->text().trimmed());
    q.setParam(QStringLiteral("p"), edtPath->text().trimmed());
    q.setParam(QStringLiteral("a"), alias);
    q.setParam(QStringLiteral("e"), codEmp);
    q.ExecSQL();
    // When the save fails, the grid is not reloaded and the typed texts stay in the boxes.
    if (!Tger_uteis::gravou(op)) return;
    carrega();
    seleciona(alias, codEmp);
}

void TfrmLocalBancos::instala()
{
    if (!frmPathIB) return;
    // The lambda captures nothing and looks up dtmGerencia at each call, so the hook can be
    // installed before that module exists.
    frmPathIB->mostraFormulario = [](const QString& alias, int codEmp) {
        if (!dtmGerencia) return;
        TfrmLocalBancos form(*dtmGerencia);
        form.seleciona(alias, codEmp);
        vk::ui::execModal(form);
    };
}
