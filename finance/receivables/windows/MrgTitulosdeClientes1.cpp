/*
 * Gathers the conditions for the report of customers' titles and sends them to
 * imprimeTitulosClientes. The constructor sets each check box beside an input that is enabled only
 * while the box is ticked, and FormActivate connects to the database and fills the customer and
 * seller choosers, which are empty before it. A click on print calls filtro(), which gives either
 * a whole FiltroTitulosClientes or nothing plus the reason, and only a whole one is printed. The
 * filter on active or inactive customers is already ticked when the window opens.
 */
#include "MrgTitulosdeClientes1.h"

#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace vk::receber;

namespace {

constexpr const char* kCodigoInvalido = "Código informado não é válido.";
constexpr const char* kValorInvalido = "Valor informado não é válido.";
constexpr const char* kPeriodoInvalido = "Período de emissão não é válido.";
constexpr const char* kFiltroVazio = "Filtro marcado sem valor informado.";

// Trims the text and lets toInt refuse empty text, letters and numbers beyond the int range;
// negatives are refused afterwards. "007" gives 7, while "-3" and "" give nothing. The optional
// keeps a typed 0 apart from text that does not read.
std::optional<int> inteiro(const QLineEdit* e)
{
    bool ok = false;
    const int n = e->text().trimmed().toInt(&ok);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

} // namespace

TMrgTitulosdeClientes1::TMrgTitulosdeClientes1(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("MrgTitulosdeClientes1"), QString::fromUtf8("Títulos de clientes"), parent), m_ctx(ctx)
{
    resize(760, 560);
    btnVoltar = botao("btnVoltar");
    btnImprimir = botao("btnImprimir");
    int y = 10;
    const auto marca = [&](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, corpo);
        c->setObjectName(QLatin1String(nome));
        c->setGeometry(10, y, 230, 24);
        return c;
    };
    // Puts the input on the row marca() has just used and then moves y down by 32, so the two must
    // be called in that order. The input gets its parent here, and starts disabled by hand because
    // toggled is emitted only when the box changes.
    const auto edita = [&](QCheckBox* c, QWidget* w, int largura) {
        w->setParent(corpo);
        w->setGeometry(250, y, largura, 24);
        w->setEnabled(false);
        connect(c, &QCheckBox::toggled, w, [w](bool on) {
            w->setEnabled(on);
            if (on) w->setFocus();
        });
        y += 32;
    };
    ChkCodigo = marca("ChkCodigo", QString::fromUtf8("Código do cliente"));
    EdtCodigo = new QLineEdit;
    EdtCodigo->setObjectName(QStringLiteral("EdtCodigo"));
    edita(ChkCodigo, EdtCodigo, 100);
    ChkNome = marca("ChkNome", QStringLiteral("Nome do cliente"));
    edtNome = new QComboBox;
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edita(ChkNome, edtNome, 420);
    ChkNumeroTit = marca("ChkNumeroTit", QString::fromUtf8("Número do título"));
    EdtNumeroTit = new QLineEdit;
    EdtNumeroTit->setObjectName(QStringLiteral("EdtNumeroTit"));
    EdtNumeroTit->setMaxLength(20);
    edita(ChkNumeroTit, EdtNumeroTit, 200);
    ChkDataEmi = marca("ChkDataEmi", QString::fromUtf8("Data de emissão"));
    auto* datas = new QWidget;
    EdtDataIn = new QDateEdit(QDate::currentDate().addMonths(-1), datas);
    EdtDataIn->setObjectName(QStringLiteral("EdtDataIn"));
    EdtDataFim = new QDateEdit(QDate::currentDate(), datas);
    EdtDataFim->setObjectName(QStringLiteral("EdtDataFim"));
    for (QDateEdit* d : {EdtDataIn, EdtDataFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    EdtDataIn->setGeometry(0, 0, 130, 24);
    EdtDataFim->setGeometry(140, 0, 130, 24);
    edita(ChkDataEmi, datas, 280);
    chkValorIgual = marca("chkValorIgual", QStringLiteral("Parcela c/ valor = a..."));
    edtValorIgual = new QLineEdit;
    edtValorIgual->setObjectName(QStringLiteral("edtValorIgual"));
    dinheiro(edtValorIgual);
    edita(chkValorIgual, edtValorIgual, 130);
    chkCod = marca("chkCod", QString::fromUtf8("Código da empresa"));
    // Starts at "0", so ticking the box without typing filters by company 0. EdtCodigo starts
    // empty, and there the same gesture is refused.
    edtCod = new QLineEdit(QStringLiteral("0"));
    edtCod->setObjectName(QStringLiteral("edtCod"));
    edita(chkCod, edtCod, 100);
    chkCredito = marca("chkCredito", QString::fromUtf8("Crédito de cliente"));
    edtCredito = new QComboBox;
    edtCredito->setObjectName(QStringLiteral("edtCredito"));
    // filtro() keeps only the first character of the caption, so "3 - Bloqueado" gives "3". A new
    // entry needs its one-character code in front.
    edtCredito->addItems({QStringLiteral("1 - Liberado"), QStringLiteral("2 - Restrito"), QStringLiteral("3 - Bloqueado"), QStringLiteral("4 - Negativado")});
    edita(chkCredito, edtCredito, 200);
    chkven = marca("chkven", QStringLiteral("Vendedores"));
    edtVen = new QComboBox;
    edtVen->setObjectName(QStringLiteral("edtVen"));
    edita(chkven, edtVen, 420);
    chkAtivoInativo = marca("chkAtivoInativo", QStringLiteral("Cliente Ativo / Inativo"));
    // Radio buttons with the same parent exclude each other, so each pair has its own container.
    // With a shared one, choosing TituloBaixado would clear rdAtivo.
    auto* ativo = new QWidget;
    rdAtivo = new QRadioButton(QStringLiteral("Ativo"), ativo);
    rdInativo = new QRadioButton(QStringLiteral("Inativo"), ativo);
    rdAtivo->setGeometry(0, 0, 100, 24);
    rdInativo->setGeometry(110, 0, 100, 24);
    rdAtivo->setChecked(true);
    edita(chkAtivoInativo, ativo, 280);
    // Ticked only after edita() has connected the signal, because it is the toggled signal that
    // enables the two radio buttons. Ticked earlier, the box would be on with its choice still
    // disabled.
    chkAtivoInativo->setChecked(true);
    ChkSituacao = marca("ChkSituacao", QString::fromUtf8("Situação"));
    auto* situacao = new QWidget;
    TituloAtivo = new QRadioButton(QStringLiteral("Ativo"), situacao);
    TituloBaixado = new QRadioButton(QStringLiteral("Baixado"), situacao);
    TituloAtivo->setGeometry(0, 0, 100, 24);
    TituloBaixado->setGeometry(110, 0, 100, 24);
    TituloAtivo->setChecked(true);
    edita(ChkSituacao, situacao, 280);
    auto* ordem = new QGroupBox(QStringLiteral("Ordem"), corpo);
    // Ten rows of 32 from 10 leave y at 330, and both group boxes stand side by side at that
    // height.
    ordem->setGeometry(10, y, 300, 56);
    rdOrdemNome = new QRadioButton(QStringLiteral("Nome"), ordem);
    rdOrdemCodigo = new QRadioButton(QString::fromUtf8("Código"), ordem);
    rdOrdemNome->setGeometry(10, 24, 100, 24);
    rdOrdemCodigo->setGeometry(120, 24, 100, 24);
    rdOrdemNome->setChecked(true);
    auto* modelo = new QGroupBox(QStringLiteral("Modelo"), corpo);
    modelo->setGeometry(320, y, 200, 56);
    auto* rel = new QRadioButton(QString::fromUtf8("Relatório"), modelo);
    rel->setGeometry(10, 24, 150, 24);
    rel->setChecked(true);
    connect(btnVoltar, &QToolButton::clicked, this, [this] { accept(); });
    connect(btnImprimir, &QToolButton::clicked, this, &TMrgTitulosdeClientes1::btnImprimirClick);
}

void TMrgTitulosdeClientes1::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QStringLiteral("Relatório de títulos de clientes"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Imprimir"), QString(), btnImprimir},
           {QStringLiteral("Pipe"), QString(), nullptr}});
    m_ctx.modReceber().dtmConectBanco(true);
    carregaClientes(m_ctx, edtNome);
    // Emptied first, so that another activation does not list the sellers twice.
    edtVen->clear();
    // Sellers with a code above 0, by name. The code goes in as item data, and filtro() reads it
    // back from there, so the caption is free to change.
    for (const QVariantMap& v : m_ctx.modAplicativo().linhas(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN > 0"), {},
                                                             QStringLiteral("NOM_VEN"), QStringLiteral("COD_VEN, NOM_VEN")))
        edtVen->addItem(v.value(QStringLiteral("NOM_VEN")).toString(), v.value(QStringLiteral("COD_VEN")).toInt());
}

std::optional<FiltroTitulosClientes> TMrgTitulosdeClientes1::filtro(QString* erro) const
{
    FiltroTitulosClientes f;
    // Fills `erro` only when the caller gave one and returns the empty result. The half-filled `f`
    // is dropped with it, so a caller never sees part of a filter.
    const auto falha = [&](const char* t) -> std::optional<FiltroTitulosClientes> {
        if (erro) *erro = QString::fromUtf8(t);
        return std::nullopt;
    };
    // This box and the customer chooser below are independent: with both ticked, the typed code
    // goes to `codigo` and the chosen customer to `cliente`.
    if (ChkCodigo->isChecked()) {
        f.codigo = inteiro(EdtCodigo);
        if (!f.codigo) return falha(kCodigoInvalido);
    }
    if (ChkNome->isChecked()) {
        // No item is selected, as when the list came back empty; without this test the missing
        // item data would be read as customer 0.
        if (edtNome->currentIndex() < 0) return falha(kFiltroVazio);
        f.cliente = edtNome->currentData().toInt();
    }
    if (ChkNumeroTit->isChecked()) {
        if (EdtNumeroTit->text().trimmed().isEmpty()) return falha(kFiltroVazio);
        f.numeroTitulo = EdtNumeroTit->text().trimmed();
    }
    if (ChkDataEmi->isChecked()) {
        // A period of one day passes, because only a start later than the end is refused.
        if (EdtDataIn->date() > EdtDataFim->date()) return falha(kPeriodoInvalido);
        f.emissaoDe = EdtDataIn->date();
        f.emissaoAte = EdtDataFim->date();
    }
    if (chkValorIgual->isChecked()) {
        // Empty text is turned into "no value" before valorDigitado() is asked, so a ticked but
        // empty box ends in kValorInvalido whatever that function makes of an empty text.
        const auto v = edtValorIgual->text().trimmed().isEmpty() ? std::nullopt : valorDigitado(edtValorIgual);
        // The comparison is strict: an amount equal to vk::Decimal() passes and only a smaller one
        // is refused.
        if (!v || *v < vk::Decimal()) return falha(kValorInvalido);
        f.valorParcela = *v;
    }
    if (chkCod->isChecked()) {
        f.empresa = inteiro(edtCod);
        if (!f.empresa) return falha(kCodigoInvalido);
    }
    // Needs no test for a missing selection: the list is fixed in the constructor, and its first
    // entry is selected from the start.
    if (chkCredito->isChecked()) f.credito = edtCredito->currentText().left(1);
    if (chkven->isChecked()) {
        if (edtVen->currentIndex() < 0) return falha(kFiltroVazio);
        f.vendedor = edtVen->currentData().toInt();
    }
    // Set in every case and with three outcomes: "A", "I", or an empty text when the box is not
    // ticked. The situation below is set only when ticked and otherwise keeps the default of the
    // struct.
    f.ativo = chkAtivoInativo->isChecked() ? (rdAtivo->isChecked() ? QStringLiteral("A") : QStringLiteral("I")) : QString();
    if (ChkSituacao->isChecked())
        f.situacao = TituloAtivo->isChecked() ? FiltroTitulosClientes::Ativas : FiltroTitulosClientes::Baixadas;
    f.ordemCodigo = rdOrdemCodigo->isChecked();
    return f;
}

void TMrgTitulosdeClientes1::btnImprimirClick()
{
    QString erro;
    const auto f = filtro(&erro);
    // The message carries the reason filtro() left in `erro`, and the window stays open with the
    // boxes as they were, ready to be corrected.
    if (!f) {
        m_ctx.dialogosEmUso()->Confirma(erro, QStringLiteral("Mensagem"), 3);
        return;
    }
    if (!frmRdp) return;
    imprimeTitulosClientes(*frmRdp, m_ctx.modReceber(), *f);
}
