/*
 * Lets the user browse customer credits, enter a new one, write one off, delete one and print a
 * receipt. The window is either browsing or editing; Habilita_desabilita_painel switches the state
 * and the click handler then shows its own panel. Loaded rows stay in m_linhas in grid order, so
 * the grid's current row is the index of the credit acted on. Saving checks the input, asks for
 * confirmation, runs the rule function inside an Operacao and, once gravou accepts it, returns to
 * browsing and rereads the list.
 */
#include "frmReceber_Creditos_V2.h"

#include "finance/receivables/CreditosRegras.h"
#include "pos/cashdesk/frmRecibos_v2.h"

#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/RadioGroup.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace vk::receber;

namespace {
// The same list builds the grid and later fills it. Each field named here has to be in the SELECT
// of carregaLista.
const QList<ColunaGrade> kColunas{{"COD_CRE", "Código"},      {"DATA_EMI", "Data"}, {"VLR_ORIGINAL", "Valor crédito"},
                                  {"VALOR_CRE", "Valor Saldo"}, {"COD_CLI", "Cliente"}, {"NOME", "Nome"},
                                  {"FONE1", "Telefone"},        {"FONE2", "FONE2"},   {"CELULAR", "Celular"},
                                  {"OBS_CRE", "Observação crédito"}};

// The label belongs to pai, which deletes it, so callers with a fixed caption can drop the
// returned pointer.
QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int w)
{
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y, w, 22);
    return l;
}
} // namespace

TfrmReceber_Creditos_V2::TfrmReceber_Creditos_V2(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmReceber_Creditos_V2"), QString::fromUtf8("Créditos do cliente"), parent), m_ctx(ctx)
{
    resize(1110, 620);
    btnVoltar = botao("btnVoltar");
    btnIncluir = botao("btnIncluir");
    btnBaixarCredito = botao("btnBaixarCredito");
    btnEliminar = botao("btnEliminar");
    btnSalvar = botao("btnSalvar");
    btnCancelar = botao("btnCancelar");
    btnPrintRecibo = botao("btnPrintRecibo");

    gridCreditos = novaGrade(corpo, "gridCreditos", kColunas);
    gridCreditos->setGeometry(10, 10, 1090, 530);

    // The two panels and the grid share one top left corner and cover each other, so one has to be
    // hidden before another is shown.
    pnlEntrada = new QFrame(corpo);
    pnlEntrada->setObjectName(QStringLiteral("pnlEntrada"));
    pnlEntrada->setGeometry(10, 10, 1090, 200);
    rotulo(pnlEntrada, QStringLiteral("Cliente"), 0, 0, 300);
    edtCliente = new QComboBox(pnlEntrada);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setGeometry(0, 22, 460, 24);
    rotulo(pnlEntrada, QString::fromUtf8("Observação"), 0, 54, 300);
    edtObs = new QLineEdit(pnlEntrada);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    edtObs->setGeometry(0, 76, 460, 24);
    edtObs->setMaxLength(50);
    maiusculas(edtObs);
    rotulo(pnlEntrada, QString::fromUtf8("Valor crédito"), 0, 108, 150);
    edtValor = new QLineEdit(pnlEntrada);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setGeometry(0, 130, 150, 24);
    dinheiro(edtValor);
    rotulo(pnlEntrada, QString::fromUtf8("Data emissão"), 170, 108, 150);
    edtData = new QDateEdit(pnlEntrada);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setCalendarPopup(true);
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setGeometry(170, 130, 130, 24);

    pnlBaixa = new QFrame(corpo);
    pnlBaixa->setObjectName(QStringLiteral("pnlBaixa"));
    pnlBaixa->setGeometry(10, 10, 1090, 200);
    lblNomeCliente = rotulo(pnlBaixa, QString(), 0, 0, 700);
    lblNomeCliente->setObjectName(QStringLiteral("lblNomeCliente"));
    lblTotalCliente = rotulo(pnlBaixa, QString(), 0, 26, 700);
    lblTotalCliente->setObjectName(QStringLiteral("lblTotalCliente"));
    lblSaldoCredito = rotulo(pnlBaixa, QString(), 0, 52, 700);
    lblSaldoCredito->setObjectName(QStringLiteral("lblSaldoCredito"));
    rotulo(pnlBaixa, QString::fromUtf8("Valor da baixa de crédito"), 0, 86, 300);
    edtValorBaixa = new QLineEdit(pnlBaixa);
    edtValorBaixa->setObjectName(QStringLiteral("edtValorBaixa"));
    edtValorBaixa->setGeometry(0, 108, 150, 24);
    dinheiro(edtValorBaixa);

    connect(btnVoltar, &QToolButton::clicked, this, [this] { accept(); });
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmReceber_Creditos_V2::btnIncluirClick);
    connect(btnBaixarCredito, &QToolButton::clicked, this, &TfrmReceber_Creditos_V2::btnBaixarCreditoClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmReceber_Creditos_V2::btnEliminarClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmReceber_Creditos_V2::btnSalvarClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmReceber_Creditos_V2::btnCancelarClick);
    connect(btnPrintRecibo, &QToolButton::clicked, this, &TfrmReceber_Creditos_V2::btnPrintReciboClick);
    // Qt would show the child frames together with the window, over the grid, unless they are
    // hidden explicitly first.
    Habilita_desabilita_painel(1);
}

void TfrmReceber_Creditos_V2::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QStringLiteral("Cadastro de créditos para clientes"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Incluir"), QString::fromUtf8("crédito"), btnIncluir},
           {QStringLiteral("Editar"), QString::fromUtf8("-baixar crédito"), btnBaixarCredito},
           {QStringLiteral("Eliminar"), QString::fromUtf8("crédito"), btnEliminar},
           {QStringLiteral("Salvar"), QString::fromUtf8("crédito"), btnSalvar},
           {QStringLiteral("Cancelar"), QString::fromUtf8("crédito"), btnCancelar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Imprimir"), QString::fromUtf8("recibo de crédito"), btnPrintRecibo},
           {QStringLiteral("Pipe"), QString(), nullptr}});
    m_ctx.modReceber().dtmConectBanco(true);
    carregaLista();
}

// Clears and refills m_linhas, so a pointer obtained from atual() must not be used after this
// call.
void TfrmReceber_Creditos_V2::carregaLista(int codCre)
{
    TdtmReceber& r = m_ctx.modReceber();
    r.dtmConectBanco(true);
    m_linhas.clear();
    // The inner join leaves out a credit whose customer row does not exist. There is no filter on
    // the balance, so a credit written off in full is still listed as long as its row remains.
    vk::db::Query q(r.mainDb,
                    QStringLiteral("SELECT CR.COD_CRE, CR.DATA_EMI, CR.VLR_ORIGINAL, CR.VALOR_CRE, CR.COD_CLI, CR.OBS_CRE, C.NOME, C.FONE1, "
                                   "C.FONE2, C.CELULAR FROM CREDITOS CR JOIN CLIENTES C ON CR.COD_CLI = C.CODIGO ORDER BY C.NOME, CR.COD_CRE"),
                    {}, &r.mainTx);
    for (q.Open(); !q.Eof(); q.Next()) m_linhas << RecordApi::linhaAtual(q);
    preencheGrade(gridCreditos, kColunas, m_linhas);
    // The first row is the default, or -1 for an empty list, and codCre 0 means no preference. If
    // code 57 sits at index 3, linha ends as 3; if it is not listed, linha stays 0.
    int linha = m_linhas.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_linhas.size(); ++i)
        if (codCre && m_linhas[i].value(QStringLiteral("COD_CRE")).toInt() == codCre) linha = i;
    if (linha >= 0) gridCreditos->selectRow(linha);
}

void TfrmReceber_Creditos_V2::escolhe(int linha)
{
    if (linha >= 0 && linha < m_linhas.size()) gridCreditos->selectRow(linha);
}

// Points into m_linhas rather than copying, and gives null when the grid has no current row, which
// the callers must test.
const QVariantMap* TfrmReceber_Creditos_V2::atual() const
{
    const int r = gridCreditos->currentRow();
    return r >= 0 && r < m_linhas.size() ? &m_linhas[r] : nullptr;
}

// Any value other than 1 means editing. That state shows no panel by itself: the caller must show
// the one it needs, and btnSalvarClick reads the choice back from its visibility.
void TfrmReceber_Creditos_V2::Habilita_desabilita_painel(int estado)
{
    const bool consulta = estado == 1;
    gridCreditos->setVisible(consulta);
    // Hiding both here means the next edit starts with neither visible. A leftover pnlBaixa would
    // send a new credit down the write-off path.
    if (consulta) {
        pnlEntrada->hide();
        pnlBaixa->hide();
    }
    btnVoltar->setEnabled(consulta);
    btnIncluir->setEnabled(consulta);
    btnBaixarCredito->setEnabled(consulta);
    btnEliminar->setEnabled(consulta);
    btnPrintRecibo->setEnabled(consulta);
    btnSalvar->setEnabled(!consulta);
    btnCancelar->setEnabled(!consulta);
}

void TfrmReceber_Creditos_V2::btnIncluirClick()
{
    m_codBaixa = 0;
    // Only active customers take a new credit.
    edtCliente->clear();
    for (const QVariantMap& c : m_ctx.modReceber().linhas(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO > 0 AND ATIVO = 'A'"), {},
                                                          QStringLiteral("NOME"), QStringLiteral("CODIGO, NOME")))
        edtCliente->addItem(c.value(QStringLiteral("NOME")).toString(), c.value(QStringLiteral("CODIGO")).toInt());
    // Qt selects the first item added to an empty combo, so without this the first customer would
    // be preselected and could receive the credit by oversight.
    edtCliente->setCurrentIndex(-1);
    edtObs->clear();
    edtValor->clear();
    edtData->setDate(QDate::currentDate());
    Habilita_desabilita_painel(2);
    pnlEntrada->show();
    edtCliente->setFocus();
}

void TfrmReceber_Creditos_V2::btnBaixarCreditoClick()
{
    const QVariantMap* l = atual();
    if (!l) return;
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    // The balance is asked for by credit code, because VALOR_CRE in the grid row dates from the
    // last reload.
    const SaldoCredito s = saldoCredito(m_ctx.modReceber(), l->value(QStringLiteral("COD_CRE")).toInt());
    // A zero or negative balance ends here, before any label, field or state has changed.
    if (!(s.saldo > vk::Decimal())) {
        g.Confirma(QString::fromUtf8("Não há saldo para baixa deste crédito?"), QStringLiteral("Aviso"), 3);
        return;
    }
    lblTotalCliente->setText(QStringLiteral("Saldo total de créditos: R$ ") + textoValor(s.totalCliente));
    lblSaldoCredito->setText(QString::fromUtf8("Valor do crédito: R$ ") + textoValor(s.saldo));
    lblNomeCliente->setText(QStringLiteral("Cliente: ") + l->value(QStringLiteral("NOME")).toString());
    // These two values tie the later save to this credit, since btnSalvarClick does not look at
    // the grid again.
    m_codBaixa = s.codigo;
    m_saldoBaixa = s.saldo;
    Habilita_desabilita_painel(2);
    gridCreditos->hide();
    pnlBaixa->show();
    // The whole balance is proposed and selected, so typing replaces it. With a balance of 80,
    // saving at once writes off 80, while typing 30 asks for a partial write-off.
    edtValorBaixa->setText(textoValor(s.saldo));
    edtValorBaixa->setFocus();
    edtValorBaixa->selectAll();
}

// Serves both panels, with the visible one deciding the path. Rejections are gathered through
// MensagemObrigatorio and tested together, and a return before gravou has accepted the operation
// leaves the panel and its input in place.
void TfrmReceber_Creditos_V2::btnSalvarClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    if (pnlBaixa->isVisible()) {
        // Text that does not give a value becomes a default Decimal, leaving the verdict to
        // rejeicoesBaixa.
        const vk::Decimal valor = valorDigitado(edtValorBaixa).value_or(vk::Decimal());
        for (const QString& t : rejeicoesBaixa(valor, m_saldoBaixa)) g.MensagemObrigatorio(QStringLiteral("Montar"), t);
        if (!g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"))) return;
        if (!g.Confirma(QString::fromUtf8("Confirma baixa de de crédito?"), QStringLiteral("Aviso"), 12)) return;
        // The name is recovered from the label by cutting the nine characters of the prefix:
        // "Cliente: ANA" gives "ANA". The prefix must stay identical to the one set in
        // btnBaixarCreditoClick.
        const QString nome = lblNomeCliente->text().mid(QStringLiteral("Cliente: ").size());
        {
            // The inner block ends the life of op before the list is read again.
            Operacao op(m_ctx);
            try {
                baixaCredito(op, *m_ctx.funcoesEmUso(), m_codBaixa, valor, nome);
            } catch (const vk::db::DbError& x) {
                g.Confirma(textoParaUsuario(x), QStringLiteral("Mensagem"), 3);
                return;
            }
            if (!Tger_uteis::gravou(op)) return;
        }
        Habilita_desabilita_painel(1);
        // m_codBaixa still holds the credit just written off, so the cursor returns to it.
        carregaLista(m_codBaixa);
        return;
    }
    NovoCredito c;
    c.cliente = edtCliente->currentIndex() >= 0 ? edtCliente->currentData().toInt() : 0;
    c.nomeCliente = edtCliente->currentText();
    c.valor = valorDigitado(edtValor).value_or(vk::Decimal());
    c.data = edtData->date();
    c.obs = edtObs->text().trimmed().toUpper();
    for (const QString& t : rejeicoesCredito(c)) g.MensagemObrigatorio(QStringLiteral("Montar"), t);
    if (!g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"))) return;
    if (!g.Confirma(QString::fromUtf8("Confirma lançamento de crédito?"), QStringLiteral("Aviso"), 12)) return;
    // Declared outside the block because the reload needs the new code after op is gone.
    int codigo = 0;
    {
        Operacao op(m_ctx);
        try {
            codigo = lancaCredito(op, *m_ctx.funcoesEmUso(), c);
        } catch (const vk::db::DbError&) {
            Tger_uteis::mostraFalhaGravacao(QString());
            return;
        }
        if (!Tger_uteis::gravou(op)) return; // nothing kept: the entry stays to be saved again
    }
    Habilita_desabilita_painel(1);
    carregaLista(codigo);
    // The credit is already recorded here, so answering no skips the receipt alone. The receipt
    // takes the entered values in c, not the reread row.
    if (g.Confirma(QString::fromUtf8("Imprimir recibo de de crédito?"), QStringLiteral("Pergunta"), 12))
        imprimeRecibo(c.cliente, c.nomeCliente, c.valor, c.data, c.obs);
}

void TfrmReceber_Creditos_V2::btnCancelarClick()
{
    // Nothing has been written at this point. The grid keeps its rows and selection, and each
    // panel is reset when it is next opened.
    Habilita_desabilita_painel(1);
}

// After a database error the list is reread, so the grid shows what the table holds now. When
// gravou refuses, the list stays as it is.
void TfrmReceber_Creditos_V2::btnEliminarClick()
{
    const QVariantMap* l = atual();
    if (!l) return;
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    if (!g.Confirma(QString::fromUtf8("Eliminar lançamento de crédito?"), QStringLiteral("Aviso"), 12)) return;
    {
        Operacao op(m_ctx);
        try {
            eliminaCredito(op, *m_ctx.funcoesEmUso(), l->value(QStringLiteral("COD_CRE")).toInt(), l->value(QStringLiteral("NOME")).toString());
        } catch (const vk::db::DbError& x) {
            g.Confirma(textoParaUsuario(x), QStringLiteral("Mensagem"), 3);
            carregaLista();
            return;
        }
        if (!Tger_uteis::gravou(op)) return;
    }
    carregaLista();
}

void TfrmReceber_Creditos_V2::btnPrintReciboClick()
{
    const QVariantMap* l = atual();
    if (!l) return;
    if (!m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Imprimir recibo de de crédito?"), QStringLiteral("Pergunta"), 12)) return;
    // The copy keeps the receipt's values independent of m_linhas, which a reload would replace.
    const QVariantMap c = *l;
    imprimeRecibo(c.value(QStringLiteral("COD_CLI")).toInt(), c.value(QStringLiteral("NOME")).toString(),
                  c.value(QStringLiteral("VALOR_CRE")).value<vk::Decimal>(), c.value(QStringLiteral("DATA_EMI")).toDate(),
                  c.value(QStringLiteral("OBS_CRE")).toString());
}

// Fills a receipt form that lives for this call alone and triggers its print handler directly,
// without opening the form from here.
void TfrmReceber_Creditos_V2::imprimeRecibo(int cliente, const QString& nome, const vk::Decimal& valor, const QDate& data, const QString& obs)
{
    TfrmRecibos_v2 recibo(m_ctx, this);
    recibo.CodigoCliente = cliente;
    recibo.edtCliente->setText(nome);
    recibo.edtValor->setText(textoValor(valor));
    recibo.edtData->setDate(data);
    // The entry is picked by position, so reordering the items of edtCxa would change the kind of
    // receipt.
    recibo.edtCxa->setCurrentIndex(1); // "Recebimento"
    recibo.edtH1->setText(QString::fromUtf8("Ref. lançamento de pagamento de crédito"));
    recibo.edtH2->setText(obs);
    recibo.ReciboCaixa = false;
    recibo.btnImprimirClick();
}
