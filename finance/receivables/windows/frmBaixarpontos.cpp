/*
 * Lists the customers who have a card number, shows the point movements and active total of the
 * selected one, and takes points off or prints them. The selected row drives the window:
 * clienteAtual() maps it to m_clientes, so the grid and that list must keep the same order, and
 * dtsClientesDataChange() reloads the movements for it. BitBtn1Click asks for the amount in
 * TfrmBaixarpontos_gravar, stores it through an Operacao and then reloads the lists.
 */
#include "frmBaixarpontos.h"

#include "finance/receivables/PontosFidelidade.h"

#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace vk::receber;

namespace {
// The first name of each pair is the field looked up in the rows, so the ones here must match the
// columns of the SELECT in carregaClientes().
const QList<ColunaGrade> kClientes{{"CODIGO", "Código"}, {"NOME", "Cliente"}, {"NRO_CARTAO", "Cartão"}};
const QList<ColunaGrade> kMov{{"NRO_VEN", "Venda"},     {"DATA_VEN", "Data"},        {"VLR_VEN", "Valor"},        {"QTD_PONTOS", "Pontos "},
                              {"QTD_PONTOS_ATIVO", "Ativos"}, {"OPERACAO", "Operação"}, {"DESCRCAO_OP", "Descrição"}};
} // namespace

TfrmBaixarpontos_gravar::TfrmBaixarpontos_gravar(const Contexto& ctx, const QString& nome, const vk::Decimal& disponiveis, QWidget* parent)
    : QDialog(parent), PontosDisponiveis(disponiveis), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmBaixarpontos_gravar"));
    setWindowTitle(QStringLiteral("Baixar pontos"));
    resize(460, 260);
    lblCliente = new QLabel(QStringLiteral("Cliente: ") + nome, this);
    lblCliente->setGeometry(10, 10, 440, 22);
    lblPontos = new QLabel(QStringLiteral("Pontos ativos: ") + vk::ui::formatNumber(disponiveis, 3, JanelaCaixa::formato()), this);
    lblPontos->setGeometry(10, 34, 440, 22);
    auto* l = new QLabel(QString::fromUtf8("Emissão"), this);
    l->setGeometry(10, 64, 200, 22);
    edtData = new QDateEdit(QDate::currentDate(), this);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setCalendarPopup(true);
    edtData->setGeometry(10, 86, 130, 24);
    l = new QLabel(QString::fromUtf8("Descrição da operação"), this);
    l->setGeometry(10, 116, 300, 22);
    edtH1 = new QLineEdit(this);
    edtH1->setObjectName(QStringLiteral("edtH1"));
    edtH1->setMaxLength(60);
    edtH1->setGeometry(10, 138, 440, 24);
    l = new QLabel(QStringLiteral("Pontos a Baixar"), this);
    l->setGeometry(10, 168, 200, 22);
    // Starts with the whole balance, so confirming without a change takes off all the active
    // points. It is written in the same format btnConfirmarClick() parses with, which lets the
    // untouched text read back.
    edtPar = new QLineEdit(vk::ui::formatNumber(disponiveis, 3, JanelaCaixa::formato()), this);
    edtPar->setObjectName(QStringLiteral("edtPar"));
    edtPar->setGeometry(10, 190, 130, 24);
    JanelaCaixa::dinheiro(edtPar);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setGeometry(250, 222, 95, 30);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setGeometry(355, 222, 95, 30);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmBaixarpontos_gravar::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    edtData->setFocus();
}

void TfrmBaixarpontos_gravar::btnConfirmarClick()
{
    const QString t = edtPar->text().trimmed();
    // Empty text and text that does not parse both end as "no value". The amount is then tested
    // against the balance given when the dialog was opened; a refusal leaves the dialog open with
    // the focus back on the amount.
    const auto q = t.isEmpty() ? std::nullopt : vk::ui::parseDecimal(t, JanelaCaixa::formato());
    if (!q || !quantidadePontosValida(*q, PontosDisponiveis)) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(kQuantidadePontosInvalida), QStringLiteral("Atenção"), 3);
        edtPar->setFocus();
        return;
    }
    // Set only here, just before the dialog is accepted, so the caller may use it only after an
    // Accepted result.
    quantidade = *q;
    accept();
}

TfrmBaixarpontos::TfrmBaixarpontos(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmBaixarpontos"), QString::fromUtf8("Baixar pontos do cartão fidelidade "), parent), m_ctx(ctx)
{
    resize(1110, 620);
    gridClientes = novaGrade(corpo, "gridClientes", kClientes);
    gridClientes->setGeometry(10, 10, 420, 520);
    gridMov = novaGrade(corpo, "gridMov", kMov);
    gridMov->setGeometry(440, 10, 660, 480);
    lblTotal = new QLabel(corpo);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setGeometry(440, 500, 400, 24);
    rdNome = new QRadioButton(QStringLiteral("Nome do cliente"), corpo);
    rdNome->setGeometry(10, 540, 150, 24);
    rdNome->setChecked(true);
    rdNumero = new QRadioButton(QString::fromUtf8("Cartão"), corpo);
    rdNumero->setGeometry(170, 540, 100, 24);
    BitBtn1 = new QPushButton(QStringLiteral("Baixar pontos"), corpo);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(440, 540, 140, 30);
    chkTodos = new QCheckBox(QStringLiteral("Imprimir todos"), corpo);
    chkTodos->setChecked(true);
    chkTodos->setGeometry(600, 543, 140, 24);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), corpo);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setGeometry(750, 540, 110, 30);
    btnSair = new QPushButton(QStringLiteral("Sair"), corpo);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setGeometry(990, 540, 110, 30);
    connect(btnSair, &QPushButton::clicked, this, [this] { accept(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmBaixarpontos::BitBtn1Click);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmBaixarpontos::btnImprimirClick);
    // The two radio buttons exclude each other, so rdNome toggles whichever one is clicked and one
    // connection serves both orders. It is made after rdNome was checked above, which keeps the
    // first load from running before dtmConectBanco.
    connect(rdNome, &QRadioButton::toggled, this, [this] { carregaClientes(); });
    connect(gridClientes, &QTableWidget::currentCellChanged, this, [this] { dtsClientesDataChange(); });
    m_ctx.modReceber().dtmConectBanco(true);
    carregaClientes();
}

void TfrmBaixarpontos::carregaClientes()
{
    // Taken before the list is cleared, because clienteAtual() looks the code up in m_clientes.
    const int atual = clienteAtual();
    TdtmReceber& r = m_ctx.modReceber();
    m_clientes.clear();
    // A null card number is left out too, since NOT IN on null is not true in SQL. The order is
    // one of two fixed column names, so no typed text enters the statement.
    vk::db::Query q(r.mainDb,
                    QStringLiteral("SELECT C.NOME, C.CODIGO, C.NRO_CARTAO FROM CLIENTES C WHERE TRIM(C.NRO_CARTAO) NOT IN ('', '0') ORDER BY ")
                        + (rdNumero->isChecked() ? QStringLiteral("C.NRO_CARTAO") : QStringLiteral("C.NOME")),
                    {}, &r.mainTx);
    for (q.Open(); !q.Eof(); q.Next()) m_clientes << RecordApi::linhaAtual(q);
    // Filling the grid and selecting a row would emit currentCellChanged and query the movements
    // on the way. The signals stay blocked until the method ends, which is why
    // dtsClientesDataChange() is called by hand at the end.
    const QSignalBlocker b(gridClientes);
    preencheGrade(gridClientes, kClientes, m_clientes);
    // Starts at the first row, or -1 for an empty list, and moves to the customer selected before
    // if still listed. If code 42 stood in row 3 and the new order puts it in row 7, row 7 is
    // selected.
    int linha = m_clientes.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_clientes.size(); ++i)
        if (m_clientes[i].value(QStringLiteral("CODIGO")).toInt() == atual) linha = i;
    if (linha >= 0) gridClientes->selectRow(linha);
    dtsClientesDataChange();
}

int TfrmBaixarpontos::clienteAtual() const
{
    const int r = gridClientes ? gridClientes->currentRow() : -1;
    // Gives 0 when no row is selected or the row lies outside the list; BitBtn1Click() takes 0 as
    // "no customer".
    return r >= 0 && r < m_clientes.size() ? m_clientes[r].value(QStringLiteral("CODIGO")).toInt() : 0;
}

void TfrmBaixarpontos::dtsClientesDataChange()
{
    const int cli = clienteAtual();
    TdtmReceber& r = m_ctx.modReceber();
    m_mov = r.linhas(QStringLiteral("MOV_CARTAO_FIDELIDADE"), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), cli}}, QStringLiteral("DATA_VEN"));
    preencheGrade(gridMov, kMov, m_mov);
    // The total comes from pontosAtivos(), not from adding up the rows shown in the grid.
    lblTotal->setText(QStringLiteral("Total de Pontos Ativos: ") + vk::ui::formatNumber(pontosAtivos(r, cli), 3, formato()));
}

void TfrmBaixarpontos::BitBtn1Click()
{
    const int cli = clienteAtual();
    // A positive code also proves that the current row lies inside m_clientes, which the lookup of
    // the name on the next line relies on.
    if (cli <= 0) return;
    const QString nome = m_clientes[gridClientes->currentRow()].value(QStringLiteral("NOME")).toString();
    // The balance is asked for again at this moment, not read from the label, and becomes the
    // limit the dialog checks against.
    TfrmBaixarpontos_gravar d(m_ctx, nome, pontosAtivos(m_ctx.modReceber(), cli), this);
    if (vk::ui::execModal(d) != QDialog::Accepted) return;
    {
        // The inner block ends the operation before the lists are read again below.
        Operacao op(m_ctx);
        try {
            baixaPontos(op, cli, d.edtData->date(), d.edtH1->text().trimmed(), d.quantidade);
        } catch (const vk::db::DbError& x) {
            // A database error is told and the method leaves without reaching gravou(); the grids
            // keep what they showed.
            m_ctx.dialogosEmUso()->Confirma(textoParaUsuario(x), QStringLiteral("Mensagem"), 3);
            return;
        }
        // Only a true result leads to the reload; otherwise the window stays as it is.
        if (!Tger_uteis::gravou(op)) return;
    }
    carregaClientes();
}

void TfrmBaixarpontos::btnImprimirClick()
{
    if (frmRdp) imprimePontos(*frmRdp, m_ctx.modReceber(), chkTodos->isChecked() ? 0 : clienteAtual());
}
