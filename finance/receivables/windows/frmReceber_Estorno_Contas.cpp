/*
 * Shows one customer's open instalments with a debt summary and deletes a single instalment or a
 * whole title. Choosing a customer, by code or in the combo, ends in edtClienteClick, which
 * reloads the rows through recarrega and recomputes the totals. The grid's current row indexes
 * m_linhas, and both deletions start from that row. After their checks and questions they hand the
 * actual work to executa, which runs it in an Operacao and refreshes the window whatever the
 * outcome.
 */
#include "frmReceber_Estorno_Contas.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <finance/receivables/TitulosManuais.h>
#include <platform/db/DbError.h>
#include <finance/receivables/frmClientesContasJaPagas_V2.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace vk::receber;

namespace {

// BOLETO is not taken as read from the table: recarrega works it out and inserts it into each row
// before the grid is filled.
const QList<ColunaGrade> kColunas{{"NRO_TIT", "Título"},        {"NRO_PAR", "Nº Parcela"}, {"DATA_EMI", "Emissão"},
                                  {"DATA_VEN", "Vencimento"},   {"VLR_PAR", "Valor parcela"}, {"VLR_SALDO", "Valor saldo"},
                                  {"TOT_PAR", "Parcelas"},      {"VLR_TIT", "Valor título"}, {"TAX_JDIA", "% Juro"},
                                  {"COD_EMP", "Empresa"},       {"BOLETO", "Boleto"},      {"COD_BARRAS", "Nosso número"},
                                  {"OBS_TIT", "Observação"}};

// Creates the label empty; edtClienteClick writes its text each time a customer is loaded.
QLabel* resumo(QWidget* pai, const char* nome, int x, int y)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setGeometry(x, y, 300, 22);
    return l;
}

} // namespace

TfrmReceber_Estorno_Contas::TfrmReceber_Estorno_Contas(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmReceber_Estorno_Contas"), QStringLiteral("Receber contas"), parent), m_ctx(ctx)
{
    resize(1110, 620);
    btnVoltar = botao("btnVoltar");
    btnDelParcela = botao("btnDelParcela");
    btnDelTitulo = botao("btnDelTitulo");
    auto* l = new QLabel(QStringLiteral("Cliente"), corpo);
    l->setGeometry(10, 4, 150, 22);
    edtCodCli = new QLineEdit(corpo);
    edtCodCli->setObjectName(QStringLiteral("edtCodCli"));
    // With a validator set, Qt emits returnPressed only for acceptable input, so Enter on an empty
    // box does not reach edtCodCliExit. The upper bound also fits an int, which the later toInt
    // needs.
    edtCodCli->setValidator(new QIntValidator(0, 999999999, edtCodCli));
    edtCodCli->setGeometry(10, 26, 80, 24);
    edtCliente = new QComboBox(corpo);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setToolTip(QStringLiteral("Localizar clientes"));
    edtCliente->setGeometry(96, 26, 380, 24);
    btnConsulta = new QToolButton(corpo);
    btnConsulta->setObjectName(QStringLiteral("btnConsulta"));
    btnConsulta->setText(QStringLiteral("Consultar contas pagas"));
    btnConsulta->setToolTip(QStringLiteral("Consultar Contas ja Pagas"));
    btnConsulta->setGeometry(482, 26, 190, 24);
    Pancx = new QFrame(corpo);
    Pancx->setObjectName(QStringLiteral("Pancx"));
    Pancx->setGeometry(690, 0, 320, 54);
    l = new QLabel(QString::fromUtf8("Caixa balcão"), Pancx);
    l->setGeometry(0, 4, 150, 22);
    edtCx = new QComboBox(Pancx);
    edtCx->setObjectName(QStringLiteral("edtCx"));
    edtCx->setGeometry(0, 26, 300, 24);
    gridTitulos = novaGrade(corpo, "gridTitulos", kColunas);
    gridTitulos->setGeometry(10, 60, 1090, 420);
    lblSaldo = resumo(corpo, "lblSaldo", 10, 488);
    lblAvencer = resumo(corpo, "lblAvencer", 10, 512);
    lblVencidoSJ = resumo(corpo, "lblVencidoSJ", 10, 536);
    lblCreditos = resumo(corpo, "lblCreditos", 330, 488);
    lblVencidoCJ = resumo(corpo, "lblVencidoCJ", 330, 512);
    lblTotalCJuros = resumo(corpo, "lblTotalCJuros", 330, 536);
    connect(btnVoltar, &QToolButton::clicked, this, [this] { accept(); });
    connect(btnDelParcela, &QToolButton::clicked, this, &TfrmReceber_Estorno_Contas::btnDelParcelaClick);
    connect(btnDelTitulo, &QToolButton::clicked, this, &TfrmReceber_Estorno_Contas::btnDelTituloClick);
    connect(btnConsulta, &QToolButton::clicked, this, &TfrmReceber_Estorno_Contas::btnConsultaClick);
    connect(edtCodCli, &QLineEdit::returnPressed, this, &TfrmReceber_Estorno_Contas::edtCodCliExit);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so code that
    // moves the combo has to call edtClienteClick itself.
    connect(edtCliente, &QComboBox::activated, this, [this] { edtClienteClick(); });
}

void TfrmReceber_Estorno_Contas::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QStringLiteral("Estorno de títulos / parcelas"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Eliminar"), QStringLiteral("a parcela do título"), btnDelParcela},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Eliminar"), QString::fromUtf8("título"), btnDelTitulo},
           {QStringLiteral("Pipe"), QString(), nullptr}});
    btnDelParcela->setToolTip(QStringLiteral("Excluir parcela"));
    btnDelTitulo->setToolTip(QString::fromUtf8("Estornar título"));
    m_ctx.modReceber().dtmConectBanco(true);
    // SelecionarCx decides whether the user picks a cash desk. The deletions later read this
    // frame's visibility to know if edtCx counts.
    Pancx->setVisible(m_ctx.funcoesEmUso()->SelecionarCx());
    if (Pancx->isVisible()) carregaCaixas(m_ctx, edtCx);
    carregaClientes(m_ctx, edtCliente);
    // Has to follow carregaClientes, because it loads the instalments of whichever customer the
    // combo now holds.
    edtClienteClick();
    edtCliente->setFocus();
}

// Text that is not a number becomes code 0. When the code is not found, the combo falls back to
// its first entry, and edtClienteClick then replaces the 0 in the box with that entry's own code.
void TfrmReceber_Estorno_Contas::edtCodCliExit()
{
    if (selecionaCliente(edtCliente, edtCodCli->text().trimmed().toInt())) {
        edtClienteClick();
        gridTitulos->setFocus();
        return;
    }
    m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Cliente não localizado"), QStringLiteral("Mensagem"), 3);
    edtCodCli->setText(QStringLiteral("0"));
    if (edtCliente->count() > 0) edtCliente->setCurrentIndex(0);
    edtClienteClick();
    edtCliente->setFocus();
}

// Rebuilds m_linhas and the grid while keeping the cursor near its old position. With no customer
// selected it searches for code 0.
void TfrmReceber_Estorno_Contas::recarrega()
{
    const int cli = edtCliente->currentIndex() < 0 ? 0 : edtCliente->currentData().toInt();
    // Read before the grid is refilled, since refilling may lose the current row.
    const int linha = gridTitulos->currentRow();
    TdtmReceber& receber = m_ctx.modReceber();
    m_linhas = receber.linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), cli}},
                              QStringLiteral("DATA_EMI DESC, NRO_TIT, NRO_PAR"));
    // Makes one BOLETOS lookup per instalment, so the loading time grows with the number of rows.
    // The key is COD_BARRAS as an integer, and a value that is not numeric is looked up as 0.
    for (QVariantMap& p : m_linhas) {
        const bool boleto = !receber.primeiraLinha(QStringLiteral("BOLETOS"), QStringLiteral("CHAVEBOLETO = :k"),
                                                   {{QStringLiteral("k"), p.value(QStringLiteral("COD_BARRAS")).toInt()}},
                                                   QStringLiteral("CHAVEBOLETO"))
                                 .isEmpty();
        p.insert(QStringLiteral("BOLETO"), boleto ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    }
    preencheGrade(gridTitulos, kColunas, m_linhas);
    // The old row number is clamped to the new list. If row 4 of five was deleted, qBound(0, 4, 3)
    // selects row 3; with no earlier row, -1 becomes 0. The empty list is skipped because its
    // upper bound would be -1.
    if (!m_linhas.isEmpty()) gridTitulos->selectRow(qBound(0, linha, int(m_linhas.size()) - 1));
}

// The common refresh for a new customer and for a finished or failed deletion. It brings the code
// box, the grid and the six totals in line with the combo, with the debt worked out as of today.
void TfrmReceber_Estorno_Contas::edtClienteClick()
{
    const int cli = edtCliente->currentIndex() < 0 ? 0 : edtCliente->currentData().toInt();
    edtCodCli->setText(QString::number(cli));
    recarrega();
    const ResumoDevedor r = resumoDevedor(*m_ctx.funcoesEmUso(), m_ctx.modReceber(), cli, QDate::currentDate());
    lblSaldo->setText(QStringLiteral("Total devedor: R$ ") + textoValor(r.saldo));
    lblAvencer->setText(QStringLiteral("Total a Vencer: R$ ") + textoValor(r.aVencer));
    lblVencidoSJ->setText(QStringLiteral("Vencido: R$ ") + textoValor(r.vencido));
    lblCreditos->setText(QString::fromUtf8("Créditos acumulados: R$ ") + textoValor(r.creditos));
    lblVencidoCJ->setText(QStringLiteral("Vencido c/ juros: R$ ") + textoValor(r.vencidoComJuros));
    // The total with interest appears only when something is overdue. Overdue 110 with interest
    // plus 50 still to come shows 160; accumulated credits are not subtracted.
    lblTotalCJuros->setText(r.vencidoComJuros > vk::Decimal() ? QStringLiteral("Total c/Juros: R$ ") + textoValor(r.vencidoComJuros + r.aVencer)
                                                               : QString());
}

// Runs exclusao at once, inside one Operacao, and returns true only if gravou accepted it. A
// DbError is shown to the user and gives false; other exceptions pass through and skip the
// refresh.
bool TfrmReceber_Estorno_Contas::executa(const std::function<void(Operacao&)>& exclusao)
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    bool gravou = false;
    {
        Operacao op(m_ctx);
        try {
            exclusao(op);
            // The qualified name is needed because the local variable gravou hides an unqualified
            // call.
            gravou = Tger_uteis::gravou(op);
        } catch (const vk::db::DbError& e) {
            g.Confirma(textoParaUsuario(e), QStringLiteral("Mensagem"), 3);
        }
    }
    // Placed after the block so that op has ended before the rows are read again. It runs after a
    // failure too.
    edtClienteClick();
    return gravou;
}

// Both the cheque question and the slip test must pass before the final confirmation. Nothing is
// written until executa is reached.
void TfrmReceber_Estorno_Contas::btnDelParcelaClick()
{
    const int r = gridTitulos->currentRow();
    if (r < 0 || r >= m_linhas.size()) return;
    // A copy, because the refresh inside executa replaces m_linhas.
    const QVariantMap p = m_linhas[r];
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo& f = *m_ctx.funcoesEmUso();
    bool segue = true;
    // Trimmed and put in upper case, so a stored "cheque " counts as a cheque as well.
    if (p.value(QStringLiteral("TIPO_OP")).toString().trimmed().toUpper() == QLatin1String("CHEQUE"))
        segue = g.Confirma(QStringLiteral("Voce esta eliminando um cheque, confirmar ?"), QStringLiteral("Pergunta"), 12);
    // The slip test runs whatever the cheque answer was.
    const bool livre = g.apresenta(f.Testa_boleto_vinculado(m_ctx.modReceber(), QString::number(p.value(QStringLiteral("COD_BARRAS")).toInt())));
    if (!segue || !livre) return;
    if (!g.Confirma(QStringLiteral("Excluir parcela ? "), QStringLiteral("Pergunta"), 12)) return;
    // 0 stands for no desk chosen when the picker is hidden.
    const int caixa = Pancx->isVisible() ? edtCx->currentData().toInt() : 0;
    const int chave = p.value(QStringLiteral("COD_BARRAS")).toInt();
    const QString nome = edtCliente->currentText();
    // Capturing the locals by reference works because executa calls the lambda before it returns.
    // Storing it for later would leave the references dangling.
    executa([&](Operacao& op) { excluiParcela(op, f, chave, caixa, nome); });
}

// Here the rule tests come first and the first verdict refused stops everything, before the cheque
// question is asked. The title is identified by its trimmed number together with the customer,
// both taken from the selected instalment.
void TfrmReceber_Estorno_Contas::btnDelTituloClick()
{
    const int r = gridTitulos->currentRow();
    if (r < 0 || r >= m_linhas.size()) return;
    const QVariantMap p = m_linhas[r];
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo& f = *m_ctx.funcoesEmUso();
    const int cliente = p.value(QStringLiteral("COD_CLI")).toInt();
    const QString titulo = p.value(QStringLiteral("NRO_TIT")).toString().trimmed();
    for (const Veredicto& v : testesExclusaoTitulo(f, m_ctx.modReceber(), titulo, cliente))
        if (!g.apresenta(v)) return;
    if (p.value(QStringLiteral("TIPO_OP")).toString().trimmed().toUpper() == QLatin1String("CHEQUE")
        && !g.Confirma(QStringLiteral("Voce esta eliminando um cheque, confirmar ?"), QStringLiteral("Pergunta"), 12))
        return;
    if (!g.Confirma(QString::fromUtf8("Estornar título ? "), QStringLiteral("Pergunta"), 12)) return;
    const int caixa = Pancx->isVisible() ? edtCx->currentData().toInt() : 0;
    const QString nome = edtCliente->currentText();
    executa([&](Operacao& op) { excluiTitulo(op, f, cliente, titulo, caixa, nome); });
}

void TfrmReceber_Estorno_Contas::btnConsultaClick()
{
    if (edtCliente->currentIndex() < 0) return;
    // The form lives on the stack for the length of the modal call, so the customer has to be set
    // before execModal. The rows behind it are not reloaded afterwards.
    TfrmClientesContasJaPagas_V2 form(m_ctx, this);
    form.lblCliente->setText(edtCliente->currentText());
    form.CodCliente = edtCliente->currentData().toInt();
    // The position and size are passed as top, left, height, width, not in Qt's usual x, y, width,
    // height order.
    m_ctx.dialogosEmUso()->ConfigFormVorlenModal(&form, y(), x(), height(), width(), QStringLiteral("formFilho"));
    vk::ui::execModal(form);
}
