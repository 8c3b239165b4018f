#include "frmReceberContasAgrupadas_V2.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <finance/receivables/ReciboAgrupado.h>
#include <finance/receivables/frmClientesContasJaPagas_V2.h>
#include <core/frmRdp.h>
#include <data/dtmGerencia.h>
#include <platform/db/DbError.h>
#include <platform/ui/ModalDoor.h>
#include <pos/cashdesk/frmRecibos_v2.h>

#include <devices/nfce/frmPrintNFC_E.h>
#include <devices/tef/Tef.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

using namespace vk::receber;

namespace {

const QList<ColunaGrade> kColunas{{"COD_EMP", "Emp"},         {"NRO_TIT", "Título"},        {"NRO_PAR", "Nº Parcela"},
                                  {"DATA_EMI", "Emissão"},     {"DATA_VEN", "Vencimento"},   {"VLR_PAR", "Valor parcela"},
                                  {"VLR_SALDO", "Valor saldo"}, {"TOT_PAR", "N.P."},          {"VLR_JUROS", "Valor de juros"},
                                  {"TAX_JDIA", "% Juro"},      {"SELECBOL", "Agrupar parcela"}};
constexpr int kColunaMarca = 10;

vk::Decimal dec(const QVariantMap& m, const char* c) { return vk::decimalOf(m.value(QLatin1String(c))).value_or(vk::Decimal()); }
int chave(const QVariantMap& m) { return m.value(QStringLiteral("COD_BARRAS")).toInt(); }
bool cheque(const QVariantMap& m) { return m.value(QStringLiteral("TIPO_OP")).toString().trimmed().toUpper() == QLatin1String("CHEQUE"); }
vk::Decimal r2(const vk::Decimal& v) { return ArredondaCasas(2, v); }

QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int w = 150)
{
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y, w, 22);
    return l;
}
QLineEdit* edit(QWidget* pai, const char* nome, int x, int y, int w)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(x, y, w, 24);
    return e;
}
QDateEdit* campoData(QWidget* pai, const char* nome, int x, int y)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setGeometry(x, y, 120, 24);
    d->setDate(QDate::currentDate());
    return d;
}

} // namespace

TfrmReceberContasAgrupadas_V2::TfrmReceberContasAgrupadas_V2(const Contexto& ctx, const QString& operacao, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmReceberContasAgrupadas_") + operacao, QStringLiteral("Receber contas"), parent), Operacao(operacao), m_ctx(ctx)
{
    resize(1110, 660);
    btnVoltar = botao("btnVoltar");
    btnConsulta = botao("btnConsulta");
    btnVerCredito = botao("btnVerCredito");
    btnPrintcontas = botao("btnPrintcontas");
    btnConfirmaReceber = botao("btnConfirmaReceber");
    btnconfirmaAgrupar = botao("btnconfirmaAgrupar");
    rotulo(corpo, QStringLiteral("Cliente"), 10, 4);
    edtCodCli = edit(corpo, "edtCodCli", 10, 26, 70);
    edtCliente = new QComboBox(corpo);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setGeometry(86, 26, 380, 24);
    btnMarcaTodos = new QToolButton(corpo);
    btnMarcaTodos->setObjectName(QStringLiteral("btnMarcaTodos"));
    btnMarcaTodos->setText(QStringLiteral("Marcar todos"));
    btnMarcaTodos->setGeometry(480, 24, 140, 28);
    btnDesmarcaTodos = new QToolButton(corpo);
    btnDesmarcaTodos->setObjectName(QStringLiteral("btnDesmarcaTodos"));
    btnDesmarcaTodos->setText(QStringLiteral("Desmarcar todos"));
    btnDesmarcaTodos->setGeometry(630, 24, 140, 28);
    GridParcelas = novaGrade(corpo, "GridParcelas", kColunas);
    GridParcelas->setGeometry(10, 58, 1090, 250);
    LBLSALDO = rotulo(corpo, QString(), 10, 312, 270);
    LBLGRUPO = rotulo(corpo, QString(), 280, 312, 270);
    lbljuro = rotulo(corpo, QString(), 550, 312, 270);
    lblCreditos = rotulo(corpo, QString(), 820, 312, 280);

    const PainelPagamento painel = criaPainelPagamento(
        corpo, {QStringLiteral("Data do pagamento"), QStringLiteral("Desconto"), QString::fromUtf8("Histótico pagamento"), "edtDesconto", "edtRestante"});
    pnlConfirma = painel.pnlConfirma;
    edtData = painel.edtData;
    edtjuro = painel.edtjuro;
    JrCap = painel.JrCap;
    jnCap = painel.jnCap;
    lblMulta = painel.lblMulta;
    edtPago = painel.edtPago;
    edtDesconto = painel.edtDesconto;
    edtRestante = painel.edtRestante;
    edtForma = painel.edtForma;
    edtHis = painel.edtHis;
    Pancx = painel.Pancx;
    edtCX = painel.edtCX;
    edtPlanoContas = painel.edtPlanoContas;
    pc_Rec_Din = painel.pc_Rec_Din;
    btncaljuros = new QToolButton(pnlConfirma);
    btncaljuros->setObjectName(QStringLiteral("btncaljuros"));
    btncaljuros->setText(QStringLiteral("Calcular juros"));
    btncaljuros->setGeometry(260, 38, 130, 28);

    painelAgrupar = new QFrame(corpo);
    painelAgrupar->setObjectName(QStringLiteral("painelAgrupar"));
    painelAgrupar->setFrameShape(QFrame::StyledPanel);
    painelAgrupar->setGeometry(10, 340, 1090, 230);
    rotulo(painelAgrupar, QString::fromUtf8("Data de emissão"), 10, 8);
    edtDataEmi = campoData(painelAgrupar, "edtDataEmi", 170, 8);
    rotulo(painelAgrupar, QStringLiteral("Parcelas"), 10, 40);
    edtParcelas = edit(painelAgrupar, "edtParcelas", 170, 40, 60);
    rotulo(painelAgrupar, QString::fromUtf8("Título"), 10, 72);
    edtTitulo = edit(painelAgrupar, "edtTitulo", 170, 72, 220);
    edtTitulo->setMaxLength(20);
    maiusculas(edtTitulo);
    rotulo(painelAgrupar, QStringLiteral("Data do vencimento"), 10, 104);
    edtDataVenc = campoData(painelAgrupar, "edtDataVenc", 170, 104);
    rotulo(painelAgrupar, QString::fromUtf8("Valor do título"), 410, 8);
    EDTVLRTIT = edit(painelAgrupar, "EDTVLRTIT", 560, 8, 130);
    EDTVLRTIT->setReadOnly(true);
    EDTVLRTIT->setAlignment(Qt::AlignRight);
    rotulo(painelAgrupar, QStringLiteral("Taxa de juro ao dia"), 410, 40);
    edtJuro2 = edit(painelAgrupar, "edtJuro2", 560, 40, 80);
    jrcap2 = new QRadioButton(QStringLiteral("Juro capitalizado"), painelAgrupar);
    jrcap2->setObjectName(QStringLiteral("jrcap2"));
    jrcap2->setGeometry(410, 72, 200, 22);
    jrcap2->setChecked(true);
    jnCap2 = new QRadioButton(QString::fromUtf8("Juro não capitalizado"), painelAgrupar);
    jnCap2->setObjectName(QStringLiteral("jnCap2"));
    jnCap2->setGeometry(410, 96, 200, 22);
    btnCalc = new QToolButton(painelAgrupar);
    btnCalc->setObjectName(QStringLiteral("btnCalc"));
    btnCalc->setText(QStringLiteral("Calcular juros"));
    btnCalc->setGeometry(650, 38, 130, 28);
    rotulo(painelAgrupar, QString::fromUtf8("Comissão do vendedor"), 410, 124)->setObjectName(QStringLiteral("lblcomissao"));
    edtcomissao = edit(painelAgrupar, "edtcomissao", 560, 124, 80);
    rotulo(painelAgrupar, QString::fromUtf8("Observação"), 10, 136);
    edtOBS = edit(painelAgrupar, "edtOBS", 170, 136, 220);
    edtOBS->setMaxLength(50);
    maiusculas(edtOBS);

    connect(btnVoltar, &QToolButton::clicked, this, [this] { accept(); });
    connect(this, &QDialog::finished, this, [this] { (void)gravaLayoutGrade(m_ctx, GridParcelas, QStringLiteral("frmReceberContasAgrupadas_") + Operacao); });
    connect(btnConsulta, &QToolButton::clicked, this, [this] {
        TfrmClientesContasJaPagas_V2 form(m_ctx, this);
        form.CodCliente = edtCliente->currentData().toInt();
        form.lblCliente->setText(edtCliente->currentText());
        vk::ui::execModal(form);
    });
    connect(btnConfirmaReceber, &QToolButton::clicked, this, &TfrmReceberContasAgrupadas_V2::btnConfirmaReceberClick);
    connect(btnVerCredito, &QToolButton::clicked, this, &TfrmReceberContasAgrupadas_V2::btnVerCreditoClick);
    connect(btnPrintcontas, &QToolButton::clicked, this, &TfrmReceberContasAgrupadas_V2::btnPrintcontasClick);
    connect(btnconfirmaAgrupar, &QToolButton::clicked, this, &TfrmReceberContasAgrupadas_V2::btnconfirmaAgruparClick);
    connect(btnMarcaTodos, &QToolButton::clicked, this, &TfrmReceberContasAgrupadas_V2::btnMarcaTodosClick);
    connect(btnDesmarcaTodos, &QToolButton::clicked, this, &TfrmReceberContasAgrupadas_V2::btnDesmarcaTodosClick);
    connect(btncaljuros, &QToolButton::clicked, this, &TfrmReceberContasAgrupadas_V2::btncaljurosClick);
    connect(btnCalc, &QToolButton::clicked, this, &TfrmReceberContasAgrupadas_V2::btncaljurosClick);
    connect(edtCodCli, &QLineEdit::returnPressed, this, &TfrmReceberContasAgrupadas_V2::edtCodCliExit);
    connect(edtCliente, &QComboBox::activated, this, [this] { edtClienteClick(); });
    connect(GridParcelas, &QTableWidget::cellClicked, this, [this](int r, int c) { if (c == kColunaMarca) marca(r); });
    connect(edtPago, &QLineEdit::editingFinished, this, &TfrmReceberContasAgrupadas_V2::edtPagoExit);
    connect(edtDesconto, &QLineEdit::editingFinished, this, &TfrmReceberContasAgrupadas_V2::edtDescontoExit);
    criaPainelTef(this, pnlTef, memoTef);
}

QString TfrmReceberContasAgrupadas_V2::documentoTef(const QList<ParcelaMarcada>& marcadas)
{
    if (marcadas.isEmpty()) return QStringLiteral("0");
    for (const char* tipo : {"CF", "NF"})
        for (auto m = marcadas.crbegin(); m != marcadas.crend(); ++m)
            if (m->linha.value(QStringLiteral("TIPO_OP")).toString().trimmed() == QLatin1String(tipo))
                return m->linha.value(QStringLiteral("NUMERO_OP")).toString().trimmed();
    return marcadas.last().linha.value(QStringLiteral("COD_BARRAS")).toString().trimmed();
}

namespace {
QList<int> chavesTef(const QList<ParcelaMarcada>& marcadas)
{
    QList<int> r;
    for (const ParcelaMarcada& m : marcadas) r << m.linha.value(QStringLiteral("COD_BARRAS")).toInt();
    return r;
}
} // namespace

void TfrmReceberContasAgrupadas_V2::AtivaMemoTef(bool mostra, const QString& texto) { mostraPainelTef(pnlTef, memoTef, mostra, texto, 160); }

bool TfrmReceberContasAgrupadas_V2::ExecutarOperacaoTEF(const vk::Decimal& valor)
{
    return vk::receber::ExecutarOperacaoTEF(m_ctx, valor, documentoTef(marcadas()), chavesTef(marcadas()), m_tef,
                                            [this](bool m, const QString& t) { AtivaMemoTef(m, t); });
}

TfrmReceberContasAgrupadas_V2::~TfrmReceberContasAgrupadas_V2()
{
    // Closing lets the customer go, with every mark not received.
    if (m_seguro) {
        try {
            liberaCliente(m_ctx.modReceber());
        } catch (const std::exception&) {
        }
    }
}

void TfrmReceberContasAgrupadas_V2::FormActivate()
{
    carregaLayoutGrade(m_ctx, GridParcelas, QStringLiteral("frmReceberContasAgrupadas_") + Operacao);
    veste(*m_ctx.dialogosEmUso(), pagar() ? QString::fromUtf8("Recebimento de títulos agrupados") : QString::fromUtf8("Agrupamentos de títulos"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Consultar"), QStringLiteral("contas ja pagas"), btnConsulta},
           {QStringLiteral("Consultar"), QString::fromUtf8("créditos do cliente"), btnVerCredito},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Imprimir"), QStringLiteral("contas selecionadas"), btnPrintcontas},
           {QStringLiteral("Pipe"), QString(), nullptr},
           pagar() ? Botao{QStringLiteral("Confirmar"), QString::fromUtf8("recebimento de títulos"), btnConfirmaReceber}
                   : Botao{QStringLiteral("Confirmar"), QString::fromUtf8("agrupamento de títulos"), btnconfirmaAgrupar}});
    // Only the confirmation of the mode is shown.
    (pagar() ? btnconfirmaAgrupar : btnConfirmaReceber)->hide();
    pnlConfirma->setVisible(pagar());
    painelAgrupar->setVisible(!pagar());
    m_ctx.modReceber().dtmConectBanco(true);
    m_cobrarMulta = ligado(m_ctx, "chkMulta");
    m_naoLancaCaixaGeral = ligado(m_ctx, "chkNaocxGeral");
    m_percentualMulta = vk::decimalOf(QStringLiteral("0") + ajuste(m_ctx, "edtMulta").trimmed()).value_or(vk::Decimal());
    pnlConfirma->findChild<QFrame*>(QStringLiteral("pnlCaixaGeral"))->setVisible(ligado(m_ctx, "chk4CaixaGeral"));
    edtcomissao->setVisible(ligado(m_ctx, "chkDigComisVend"));
    painelAgrupar->findChild<QLabel*>(QStringLiteral("lblcomissao"))->setVisible(edtcomissao->isVisibleTo(painelAgrupar));
    Pancx->setVisible(m_ctx.funcoesEmUso()->SelecionarCx());
    if (Pancx->isVisible()) carregaCaixas(m_ctx, edtCX);
    carregaFormas(m_ctx, edtForma);
    carregaContas(m_ctx, pc_Rec_Din, ajuste(m_ctx, "pc_Rec_Din"));
    edtPlanoContas->setText(ajuste(m_ctx, "pc_Rec_Cli").trimmed());
    edtParcelas->setText(QStringLiteral("1"));
    carregaClientes(m_ctx, edtCliente);
    edtClienteClick();
    edtCliente->setFocus();
}

void TfrmReceberContasAgrupadas_V2::edtCodCliExit()
{
    if (!selecionaCliente(edtCliente, edtCodCli->text().trimmed().toInt())) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Cliente não localizado"), QStringLiteral("Mensagem"), 3);
        edtCodCli->setText(QStringLiteral("0"));
        if (edtCliente->count() > 0) edtCliente->setCurrentIndex(0);
    }
    edtClienteClick();
}

void TfrmReceberContasAgrupadas_V2::edtClienteClick()
{
    TdtmReceber& receber = m_ctx.modReceber();
    // The customer held before is let go: one workstation holds one customer.
    if (m_seguro) liberaCliente(receber);
    m_marcas.clear();
    m_jurosLinha.clear();
    const int cli = edtCliente->currentData().toInt();
    edtCodCli->setText(QString::number(cli));
    m_seguro = cli > 0 && seguraCliente(receber, cli);
    if (cli > 0 && !m_seguro)
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(kClienteEmOutroTerminal), QStringLiteral("Mensagem"), 3);
    m_parcelas = receber.linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), cli}},
                                QStringLiteral("DATA_VEN, NRO_TIT, NRO_PAR"));
    m_saldo = {};
    for (const QVariantMap& p : m_parcelas) m_saldo += dec(p, "VLR_SALDO");
    m_creditos = cli > 0 ? m_ctx.funcoesEmUso()->SomarCreditosCliente(receber, QString::number(cli)) : vk::Decimal();
    const QString tit = (QStringLiteral("T.A. ") + edtDataEmi->date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
                         + edtCliente->currentText()).left(20);
    edtTitulo->setText(tit.toUpper());
    somaMarcadas();
}

QList<ParcelaMarcada> TfrmReceberContasAgrupadas_V2::marcadas() const
{
    QList<ParcelaMarcada> l;
    for (const QVariantMap& p : m_parcelas)
        if (m_marcas.contains(chave(p))) l << ParcelaMarcada{p, m_jurosLinha.value(chave(p)), m_marcas.value(chave(p))};
    return l;
}

void TfrmReceberContasAgrupadas_V2::somaMarcadas()
{
    m_soma = m_juros = m_multa = {};
    for (const ParcelaMarcada& m : marcadas()) {
        m_soma += dec(m.linha, "VLR_SALDO");
        m_juros += m.juros;
        m_multa += m.multa;
    }
    m_soma = r2(m_soma);
    EDTVLRTIT->setText(textoValor(r2(m_soma + m_juros)));
    edtPago->setText(textoValor(r2(total())));
    edtDesconto->setText(textoValor(vk::Decimal(0).round(2)));
    edtRestante->setText(textoValor(vk::Decimal(0).round(2)));
    mostraGrade();
    ajustaLabel();
}

void TfrmReceberContasAgrupadas_V2::mostraGrade()
{
    QList<QVariantMap> linhas = m_parcelas;
    for (QVariantMap& p : linhas) {
        p.insert(QStringLiteral("SELECBOL"), m_marcas.contains(chave(p)) ? QStringLiteral("[X]") : QStringLiteral("[  ]"));
        p.insert(QStringLiteral("VLR_JUROS"), QVariant(m_jurosLinha.value(chave(p)).round(2)));
    }
    const int r = GridParcelas->currentRow();
    preencheGrade(GridParcelas, kColunas, linhas);
    if (r >= 0 && r < linhas.size()) GridParcelas->selectRow(r);
}

void TfrmReceberContasAgrupadas_V2::ajustaLabel()
{
    LBLSALDO->setText(QStringLiteral("SALDO DEVEDOR: R$ ") + textoValor(m_saldo));
    LBLGRUPO->setText(QStringLiteral("SALDO AGRUPADO: R$ ") + textoValor(m_soma + m_juros));
    lbljuro->setText(m_multa > vk::Decimal() ? QStringLiteral("Juros: R$ ") + textoValor(m_juros) + QStringLiteral(" / Multa: R$ ") + textoValor(m_multa)
                                             : QStringLiteral("Valor de Juros: R$ ") + textoValor(m_juros));
    lblCreditos->setText(QString::fromUtf8("Créditos acumulados: R$ ") + textoValor(m_creditos));
    lblMulta->setText(m_multa > vk::Decimal() ? QStringLiteral("Multa = ") + m_percentualMulta.toShortString() + QStringLiteral(" %  = R$ ")
                                                    + textoValor(m_multa)
                                              : QString());
}

void TfrmReceberContasAgrupadas_V2::marca(int linha)
{
    if (linha < 0 || linha >= m_parcelas.size()) return;
    if (!m_seguro) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(kClienteEmOutroTerminal), QStringLiteral("Mensagem"), 3);
        return;
    }
    const QVariantMap& p = m_parcelas[linha];
    const int cb = chave(p);
    if (m_marcas.contains(cb)) {
        m_marcas.remove(cb);
        m_jurosLinha.remove(cb);
    } else if (!pagar() && cheque(p)) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Cheques não podem ser agrupados."), QStringLiteral("Mensagem"), 3);
        return;
    } else {
        // The fine is fixed when the instalment is marked, at the payment date shown then.
        m_marcas.insert(cb, multa(m_cobrarMulta, m_percentualMulta, dec(p, "VLR_SALDO"), p.value(QStringLiteral("DATA_VEN")).toDate(), edtData->date()));
        if (!pagar()) edtcomissao->setText(vk::ui::formatNumber(dec(p, "COMISSAO"), 2, formato()));
    }
    somaMarcadas();
}

void TfrmReceberContasAgrupadas_V2::btnMarcaTodosClick()
{
    if (!m_seguro) return;
    m_marcas.clear();
    m_jurosLinha.clear();
    for (const QVariantMap& p : m_parcelas)
        if (pagar() || !cheque(p))
            m_marcas.insert(chave(p), multa(m_cobrarMulta, m_percentualMulta, dec(p, "VLR_SALDO"), p.value(QStringLiteral("DATA_VEN")).toDate(),
                                            edtData->date()));
    somaMarcadas();
    if (pagar()) edtPago->setFocus();
}

void TfrmReceberContasAgrupadas_V2::btnDesmarcaTodosClick()
{
    m_marcas.clear();
    m_jurosLinha.clear();
    edtHis->clear();
    somaMarcadas();
}

void TfrmReceberContasAgrupadas_V2::btncaljurosClick()
{
    // Without a typed rate no interest is charged.
    const vk::Decimal taxa = valorDigitado(pagar() ? edtjuro : edtJuro2).value_or(vk::Decimal());
    const bool composto = pagar() ? JrCap->isChecked() : jrcap2->isChecked();
    const QDate ate = pagar() ? edtData->date() : edtDataVenc->date();
    m_jurosLinha.clear();
    for (const QVariantMap& p : m_parcelas) {
        if (!m_marcas.contains(chave(p))) continue;
        const QDate venc = p.value(QStringLiteral("DATA_VEN")).toDate();
        const vk::Decimal saldo = dec(p, "VLR_SALDO");
        m_jurosLinha.insert(chave(p), venc >= ate || taxa <= vk::Decimal()
                                          ? vk::Decimal()
                                          : CalculaJuros(composto, saldo, static_cast<int>(venc.daysTo(ate)), taxa) - saldo);
    }
    somaMarcadas();
}

void TfrmReceberContasAgrupadas_V2::edtPagoExit()
{
    edtRestante->setText(textoValor(vk::Decimal(0).round(2)));
    const auto pago = valorDigitado(edtPago);
    if (pago && *pago >= vk::Decimal() && r2(total()) >= *pago) {
        // Whatever is not paid is a discount unless the cashier says otherwise.
        edtDesconto->setText(textoValor(r2(total() - *pago)));
        return;
    }
    m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Valor inválido"), QStringLiteral("Mensagem"), 3);
    edtPago->setText(textoValor(r2(total())));
    edtPago->setFocus();
}

void TfrmReceberContasAgrupadas_V2::edtDescontoExit()
{
    const vk::Decimal pago = valorDigitado(edtPago).value_or(vk::Decimal());
    const vk::Decimal permitido = r2(total() - pago);
    const auto d = valorDigitado(edtDesconto);
    if (d && *d >= vk::Decimal() && r2(*d) <= permitido) {
        edtRestante->setText(textoValor(r2(total() - (pago + r2(*d)))));
        return;
    }
    m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Valor do desconto inválido"), QStringLiteral("Mensagem"), 3);
    edtDesconto->setText(textoValor(permitido));
    edtRestante->setText(textoValor(vk::Decimal(0).round(2)));
    edtDesconto->setFocus();
}

void TfrmReceberContasAgrupadas_V2::btnConfirmaReceberClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo& f = *m_ctx.funcoesEmUso();
    const bool caixaGeral = pnlConfirma->findChild<QFrame*>(QStringLiteral("pnlCaixaGeral"))->isVisible() && !m_naoLancaCaixaGeral;
    RecebimentoAgrupado r;
    r.cliente = edtCliente->currentData().toInt();
    r.parcelas = marcadas();
    r.data = edtData->date();
    r.pago = valorDigitado(edtPago).value_or(vk::Decimal());
    r.desconto = valorDigitado(edtDesconto).value_or(vk::Decimal());
    r.restante = valorDigitado(edtRestante).value_or(vk::Decimal());
    r.forma = edtForma->currentText();
    r.historico = edtHis->text();
    r.caixa = Pancx->isVisible() ? edtCX->currentData().toInt() : 0;
    r.planoContas = caixaGeral ? edtPlanoContas->text().trimmed() : QString();
    r.contaBanco = pc_Rec_Din->currentData().toInt();
    r.naoLancaCaixaGeral = !caixaGeral;
    r.nomeCliente = edtCliente->currentText();
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    for (const QString& t : rejeicoesAgrupado(f, r, caixaGeral)) g.MensagemObrigatorio(QStringLiteral("Montar"), t);
    if (m_creditos > vk::Decimal())
        r.usaCreditos = g.Confirma(QStringLiteral("Cliente com ") + lblCreditos->text() + QStringLiteral("\r\nutilizar estes valores para pagamento da conta ?"),
                                   QStringLiteral("Pergunta"), 12);
    if (!g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"))) return;
    if (!g.Confirma(QString::fromUtf8("Confirma recebimento de títulos ?"), QStringLiteral("Pergunta"), 12)) return;
    bool cobrado = false;
    const MemoTef memo = [this](bool m, const QString& t) { AtivaMemoTef(m, t); };
    if (!cobraCartao(m_ctx, this, r.forma, r.pago, &cobrado, documentoTef(r.parcelas), chavesTef(r.parcelas), m_tef, memo)) {
        edtPago->setFocus();
        return;
    }
    if (m_tef.aprovada) vk::tef::pontoTef(QStringLiteral("recebimento_aprovado"));
    btnConfirmaReceber->setEnabled(false);
    QString listaMarcadas;
    for (const ParcelaMarcada& m : r.parcelas)
        listaMarcadas += (listaMarcadas.isEmpty() ? QString() : QStringLiteral(" / ")) + m.linha.value(QStringLiteral("NRO_TIT")).toString().trimmed()
            + QStringLiteral("-") + m.linha.value(QStringLiteral("NRO_PAR")).toString();
    ResultadoAgrupado res;
    {
        ::Operacao op(m_ctx);
        try {
            res = recebeAgrupado(op, f, r);
        } catch (const vk::db::DbError& e) {
            const bool desfeito = concluiTef(m_tef, false, memo);
            g.Confirma(textoParaUsuario(e), QStringLiteral("Mensagem"), 3);
            if (cobrado) g.Confirma(textoCartaoSemBaixa(desfeito, listaMarcadas, textoValor(r.pago)), QStringLiteral("Mensagem"), 3);
            btnConfirmaReceber->setEnabled(true);
            return;
        }
        const bool ok = Tger_uteis::gravou(op);
        if (ok && m_tef.aprovada) vk::tef::pontoTef(QStringLiteral("recebimento_gravado"));
        // The card payment follows the store: confirmed with it, undone without it.
        const bool desfeito = concluiTef(m_tef, ok, memo);
        btnConfirmaReceber->setEnabled(true);
        if (!ok) {
            if (cobrado) g.Confirma(textoCartaoSemBaixa(desfeito, listaMarcadas, textoValor(r.pago)), QStringLiteral("Mensagem"), 3);
            // The failed commit rolled the hold back with it: taken again, the marks kept.
            m_seguro = seguraCliente(m_ctx.modReceber(), r.cliente);
            return;
        }
    }
    m_seguro = false; // the commit let the customer go
    const bool imprimeRecibo = res.recebidas > 0 && g.Confirma(QStringLiteral("Imprimir recibo ?"), QStringLiteral("Pergunta"), 12);
    if (imprimeRecibo && tipoRecibo(m_ctx.modReceber()) == 5) {
        // The built-in grouped receipt.
        Loja loja;
        if (m_ctx.gerencia && m_ctx.gerencia->tblEmpresa.Active() && !m_ctx.gerencia->tblEmpresa.IsEmpty()) {
            const auto campo = [&](const char* c) {
                const vk::db::Field f = m_ctx.gerencia->tblEmpresa.FindField(QLatin1String(c));
                return f.valid() ? f.AsString() : QString();
            };
            loja = {campo("NOME"), campo("ENDERECO"), campo("CIDADEUF"), campo("CNPJ"), campo("IE")};
        }
        if (frmRdp) imprimeReciboAgrupado(*frmRdp, loja, r.nomeCliente, r.pago, r.historico, r.data, res.linhas);
    } else if (imprimeRecibo) {
        TfrmRecibos_v2 recibo(m_ctx, this);
        const QString lista = QStringLiteral("Títulos = ") + res.lista;
        recibo.CodigoCliente = r.cliente;
        recibo.edtCliente->setText(r.nomeCliente);
        recibo.edtValor->setText(textoValor(r.pago));
        recibo.edtData->setDate(r.data);
        recibo.edtH1->setText(lista.left(43));
        recibo.edtH2->setText(lista.mid(43, 100));
        recibo.ValorCreditos = res.creditosUsados;
        if (ligado(m_ctx, "chkPrintSaldoDev")) {
            const vk::Decimal saldo = f.Saldo_devedor_cliente(QString::number(r.cliente));
            if (saldo > vk::Decimal()) recibo.TextoAdicional = QStringLiteral("Saldo em aberto: ") + saldo.toString();
        }
        recibo.btnImprimirClick();
    }
    if (res.codBarrasRestante > 0 && g.Confirma(QString::fromUtf8("Imprimir declaração de dívida ?"), QStringLiteral("Pergunta"), 12)) {
        TfrmRecibos_v2 recibo(m_ctx, this);
        recibo.CodigoCliente = r.cliente;
        recibo.edtCliente->setText(r.nomeCliente);
        recibo.edtValor->setText(textoValor(res.valorRestante));
        recibo.edtData->setDate(r.data);
        recibo.edtH1->setText(QStringLiteral("Referente valor restante de pagamento das"));
        recibo.edtH2->setText(QStringLiteral("contas no dia ") + r.data.toString(QStringLiteral("dd/MM/yyyy")));
        recibo.btnPrintDeclaracaoClick();
    }
    edtHis->clear();
    edtForma->setCurrentIndex(0);
    // The customer's credit state may be released once the debt is paid (where the register is open).
    if (Tger_uteis* d = m_ctx.dialogosEmUso(); d && m_ctx.atual(&Contexto::clientes)) f.LiberarCredito(r.cliente, *d);
    edtClienteClick();
}

void TfrmReceberContasAgrupadas_V2::btnconfirmaAgruparClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    Agrupamento a;
    a.cliente = edtCliente->currentData().toInt();
    a.nomeCliente = edtCliente->currentText();
    for (const ParcelaMarcada& m : marcadas()) a.linhas << m.linha;
    a.titulo = edtTitulo->text().trimmed();
    a.emissao = edtDataEmi->date();
    a.vencimento = edtDataVenc->date();
    a.parcelas = edtParcelas->text().trimmed().toInt();
    a.valor = r2(m_soma + m_juros);
    a.taxaDia = valorDigitado(edtJuro2).value_or(vk::Decimal());
    a.comissao = valorDigitado(edtcomissao).value_or(vk::Decimal());
    a.obs = edtOBS->text();
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    for (const QString& t : rejeicoesAgrupamento(*m_ctx.funcoesEmUso(), m_ctx.modReceber(), a)) g.MensagemObrigatorio(QStringLiteral("Montar"), t);
    if (!g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"))) return;
    g.Confirma(QStringLiteral("Os títulos agrupados serão eliminados, gerando um novo título,\r\n"
                              "não permitindo assim a visualização do histórico dos títulos anteriores"),
               QStringLiteral("Mensagem"), 3);
    if (!g.Confirma(QString::fromUtf8("Confirma agrupamento de títulos ?"), QStringLiteral("Pergunta"), 12)) return;
    {
        ::Operacao op(m_ctx);
        try {
            agrupa(op, a);
        } catch (const vk::db::DbError& e) {
            g.Confirma(textoParaUsuario(e), QStringLiteral("Mensagem"), 3);
            return;
        }
        if (!Tger_uteis::gravou(op)) {
            m_seguro = seguraCliente(m_ctx.modReceber(), a.cliente); // the failed commit let the hold go
            return;
        }
    }
    m_seguro = false;
    edtClienteClick();
}

void TfrmReceberContasAgrupadas_V2::btnVerCreditoClick()
{
    const QString codigo = QString::number(edtCliente->currentData().toInt());
    m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Credito_Cliente"), QStringLiteral("cr.cod_cli"), codigo + QLatin1Char('^') + codigo});
}

void TfrmReceberContasAgrupadas_V2::btnPrintcontasClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    if (!g.Confirma(QString::fromUtf8("Imprimir relação de contas ?"), QStringLiteral("Pergunta"), 12)) return;
    if (!frmPrintNFC_E) return;
    QString impressora;
    frmPrintNFC_E->Setup_de_impressora(impressora);
    const auto passo = [&](const char* comando, const QStringList& valores) {
        frmPrintNFC_E->Imprimir_Documento_Extra(QStringLiteral("SPOOLER"), impressora, QLatin1String(comando), valores);
    };
    const QString empresa = m_ctx.gerencia && m_ctx.gerencia->tblEmpresa.Active() && !m_ctx.gerencia->tblEmpresa.IsEmpty()
                                ? m_ctx.gerencia->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString()
                                : QString();
    const QString cliente = QString::number(edtCliente->currentData().toInt()) + QLatin1Char('-') + edtCliente->currentText();
    const QString d = QStringLiteral("D"), e = QStringLiteral("E"), mais = QStringLiteral("+"), igual = QStringLiteral("=");
    passo("ABRIR", {});
    passo("PRINT", {QStringLiteral("05"), QStringLiteral("Lista de contas do cliente"), mais, QStringLiteral("C")});
    passo("PRINT", {QStringLiteral("05"), QStringLiteral(" Empresa: ") + empresa, igual, e, QStringLiteral("580"),
                    QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("L"), d});
    passo("PRINT", {QStringLiteral("05"), QStringLiteral("Data"), igual, e, QStringLiteral("120"), QStringLiteral("Titulo"), igual, e,
                    QStringLiteral("460"), QStringLiteral("Valor"), igual, d, QStringLiteral("580"), QStringLiteral("Soma"), mais, d});
    passo("PRINT", {QStringLiteral("05"), QStringLiteral("."), QStringLiteral("L"), e});
    passo("PRINT", {QStringLiteral("05"), QStringLiteral("Cliente: ") + cliente, mais, e});
    passo("PRINT", {QStringLiteral("05"), QStringLiteral("."), mais, e});
    vk::Decimal soma;
    for (const QVariantMap& p : m_parcelas) {
        if (!m_marcas.contains(chave(p))) continue;
        soma += dec(p, "VLR_SALDO");
        passo("PRINT", {QStringLiteral("05"), p.value(QStringLiteral("DATA_VEN")).toDate().toString(QStringLiteral("dd/MM/yyyy")), igual, e,
                        QStringLiteral("120"), p.value(QStringLiteral("NRO_TIT")).toString().trimmed(), igual, e, QStringLiteral("460"),
                        textoValor(dec(p, "VLR_SALDO")), igual, d, QStringLiteral("580"), textoValor(soma), mais, d});
    }
    passo("PRINT", {QStringLiteral("05"), QStringLiteral("."), QStringLiteral("L"), e});
    passo("PRINT", {QStringLiteral("05"), QStringLiteral("Total do Cliente: ") + cliente, mais, e});
    passo("PRINT", {QStringLiteral("580"), QStringLiteral("R$ ") + textoValor(soma), mais, d});
    passo("PRINT", {QStringLiteral("05"), QStringLiteral("."), mais, e});
    passo("FECHAR", {});
}
