/*
 * Lists the payments received from one customer and reverses the selected one. Choosing a customer
 * reloads m_linhas, whose order matches the grid, so the current row gives the payment to reverse.
 * The reversal collects its data in an Estorno, runs estornaRecebimento inside an Operacao and
 * reloads the list only when gravou accepts it. The desk picker and the general cash setting are
 * prepared in FormActivate and used at that moment.
 */
#include "frmReceber_Estorno_Recebimento.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace vk::receber;

namespace {
// ID_COD_REC is not among the columns, yet the reversal needs it, so it is read from m_linhas and
// not from the grid.
const QList<ColunaGrade> kColunas{{"NRO_TIT", "Título"},    {"NRO_PAR", "Parcela"},    {"DATA_EMI", "Emissão"}, {"DATA_VEN", "Vencimento"},
                                  {"DATA_PAG", "Data pgto"}, {"VLR_PAG", "Valor pago"}, {"OBS_PAG", "Observação"}};
}

TfrmReceber_Estorno_Recebimento::TfrmReceber_Estorno_Recebimento(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmReceber_Estorno_Recebimento"), QStringLiteral("Estorno de recebimentos de contas"), parent), m_ctx(ctx)
{
    resize(1110, 620);
    btnVoltar = botao("btnVoltar");
    btnEstorno = botao("btnEstorno");
    auto* l = new QLabel(QStringLiteral("Cliente"), corpo);
    l->setGeometry(10, 4, 150, 22);
    edtCodCli = new QLineEdit(corpo);
    edtCodCli->setObjectName(QStringLiteral("edtCodCli"));
    edtCodCli->setGeometry(10, 26, 70, 24);
    edtCliente = new QComboBox(corpo);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setGeometry(86, 26, 380, 24);
    Pancx = new QFrame(corpo);
    Pancx->setObjectName(QStringLiteral("Pancx"));
    Pancx->setGeometry(490, 0, 360, 54);
    l = new QLabel(QString::fromUtf8("Caixa balcão"), Pancx);
    l->setGeometry(0, 4, 150, 22);
    edtCX = new QComboBox(Pancx);
    edtCX->setObjectName(QStringLiteral("edtCX"));
    edtCX->setGeometry(0, 26, 300, 24);
    gridParcelas = novaGrade(corpo, "gridParcelas", kColunas);
    gridParcelas->setToolTip(QStringLiteral("Duplo clique para visualizar itens da conta!"));
    gridParcelas->setGeometry(10, 60, 1090, 480);
    connect(btnVoltar, &QToolButton::clicked, this, [this] { accept(); });
    connect(btnEstorno, &QToolButton::clicked, this, &TfrmReceber_Estorno_Recebimento::btnEstornoClick);
    connect(edtCodCli, &QLineEdit::returnPressed, this, &TfrmReceber_Estorno_Recebimento::edtCodCliExit);
    // The activated signal answers a user's choice only; a combo moved by code needs its own call
    // to edtClienteClick.
    connect(edtCliente, &QComboBox::activated, this, [this] { edtClienteClick(); });
}

void TfrmReceber_Estorno_Recebimento::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QStringLiteral("Estorno de contas recebidas"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Eliminar"), QStringLiteral("estornar conta recebida"), btnEstorno},
           {QStringLiteral("Pipe"), QString(), nullptr}});
    m_ctx.modReceber().dtmConectBanco(true);
    // Read once per activation and kept, so a changed setting counts from the next activation on.
    m_naoLancaCaixaGeral = ligado(m_ctx, "chkNaocxGeral");
    Pancx->setVisible(m_ctx.funcoesEmUso()->SelecionarCx());
    if (Pancx->isVisible()) carregaCaixas(m_ctx, edtCX);
    carregaClientes(m_ctx, edtCliente);
    // Comes after carregaClientes so that the list belongs to the customer the combo now shows.
    edtClienteClick();
    edtCliente->setFocus();
}

// This box has no validator, so Enter arrives with any text, and text that is not a number is
// searched as code 0. When nothing is found, the combo and the grid keep the customer shown
// before.
void TfrmReceber_Estorno_Recebimento::edtCodCliExit()
{
    if (selecionaCliente(edtCliente, edtCodCli->text().trimmed().toInt())) {
        edtClienteClick();
        gridParcelas->setFocus();
        return;
    }
    m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Cliente não localizado"), QStringLiteral("Mensagem"), 3);
    edtCodCli->setText(QStringLiteral("0"));
    edtCliente->setFocus();
}

void TfrmReceber_Estorno_Recebimento::edtClienteClick()
{
    // With nothing selected the combo returns an invalid variant, which converts to 0.
    const int cli = edtCliente->currentData().toInt();
    edtCodCli->setText(QString::number(cli));
    const int linha = gridParcelas->currentRow();
    // Newest payment first; ID_COD_REC puts the later record first among payments of the same day.
    m_linhas = m_ctx.modReceber().linhas(QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), cli}},
                                         QStringLiteral("DATA_PAG DESC, ID_COD_REC DESC"));
    preencheGrade(gridParcelas, kColunas, m_linhas);
    // The old row number is selected again only if it still exists. After reversing row 2 of
    // three, two rows remain and 2 is out of range, so no row is selected here.
    if (linha >= 0 && linha < m_linhas.size()) gridParcelas->selectRow(linha);
}

// A database error or a refusal by gravou returns without reloading, so the list and the selected
// payment stay as they were.
void TfrmReceber_Estorno_Recebimento::btnEstornoClick()
{
    const int r = gridParcelas->currentRow();
    if (r < 0 || r >= m_linhas.size()) return;
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    if (!g.Confirma(QStringLiteral("Confirma estorno de recebimento ?"), QStringLiteral("Pergunta"), 12)) return;
    Estorno e;
    e.idRecebida = m_linhas[r].value(QStringLiteral("ID_COD_REC")).toInt();
    // The desk counts only while its picker is visible; otherwise 0 is passed on.
    e.caixa = Pancx->isVisible() ? edtCX->currentData().toInt() : 0;
    e.naoLancaCaixaGeral = m_naoLancaCaixaGeral;
    e.nomeCliente = edtCliente->currentText();
    {
        // op ends with this block, before edtClienteClick reads the payments again.
        Operacao op(m_ctx);
        try {
            estornaRecebimento(op, *m_ctx.funcoesEmUso(), e);
        } catch (const vk::db::DbError& x) {
            g.Confirma(textoParaUsuario(x), QStringLiteral("Mensagem"), 3);
            return;
        }
        if (!Tger_uteis::gravou(op)) return;
    }
    edtClienteClick();
}
