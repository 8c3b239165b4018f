/*
 * Prints the commission on receivable titles grouped by salesperson, by payment or by issue, title
 * by title or as one line per salesperson. executa turns the window's filters into options through
 * leOpcoes; imprimeComissaoReceber then reads the matching titles from the receivables database
 * and the salespeople's names from the main one. Since the two come from different databases, they
 * are joined in memory by the salesperson's code. A refused filter ends the run before either is
 * read.
 */
#include "JanelaComissaoReceber.h"
#include "PecasJanelaVendas.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/RetratoReceber.h>
#include <reports/common/rules/ValoresDigitados.h>
#include <reports/finance/PecasJanela.h>

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <registers/common/FigurasFrente.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using vk::Decimal;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace vk::relatorios::vendas {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

QString simples(const Decimal& v)
{
    return decimais(v, 2, false);
}

} // namespace

// The salespeople's query sets the order of the blocks, and inside a block the titles keep the
// order in which they were read. Returns false when abre fails, before any query; after that the
// run is closed by fecha even with nothing to list.
bool imprimeComissaoReceber(Molde& m, Base principal, Base receber, const OpcoesComissaoReceber& o, const QDate& hoje)
{
    const bool emissao = o.filtro.porEmissao;
    m.largura = 135;
    // An entry is a column, its heading and its side: E starts at the column, D ends there. The
    // title lines below repeat these numbers in em and ate, so a column moved here has to move
    // there as well.
    QList<std::tuple<int, QString, QString>> cab{{1, QStringLiteral("Cliente"), E}, {50, QString::fromUtf8("Título"), E},
                                                 {70, QStringLiteral("Parcela"), E}, {78, QStringLiteral("Emissao"), E}};
    // By issue there is no payment to show: the column at 90 is left out here and in the title
    // lines, and the others keep their places.
    if (!emissao)
        cab.append({90, QStringLiteral("Pagamento"), E});
    cab.append({110, emissao ? QString::fromUtf8("Valor título") : QStringLiteral("Valor pago"), D});
    cab.append({120, QString::fromUtf8("Comissão"), D});
    cab.append({135, QString::fromUtf8("Valor comissão"), D});
    if (!m.abre(135, QStringLiteral("Recebimento de comissao de vendedores"), QStringList{QString()} + m.blocoTitulo(cab), hoje))
        return false;

    // Every title of the run in one read, kept by salesperson.
    QHash<int, QList<TituloComissao>> porVendedor;
    percorreComissaoReceber(receber.db, receber.tr, o.filtro, [&](const TituloComissao& t) {
        m.passo();
        porVendedor[t.vendedor].append(t);
    });
    QVariantMap pv;
    QString sql = QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES where COD_VEN > 0");
    if (o.filtro.vendedor) {
        sql += QStringLiteral(" and COD_VEN = :ven");
        pv.insert(QStringLiteral("ven"), *o.filtro.vendedor);
    }
    sql += o.porCodigo ? QStringLiteral(" order by COD_VEN") : QStringLiteral(" order by NOM_VEN");
    vk::db::Query q(principal.db, sql, pv, principal.tr);
    Decimal geral;
    for (q.Open(); !q.Eof(); q.Next()) {
        const int ven = q.Fields(0).AsInteger();
        const QString nome = q.Fields(1).AsString();
        const QList<TituloComissao> titulos = porVendedor.value(ven);
        // Salespeople without titles in this run take no space on the page. geral grows inside
        // this loop, so it covers the salespeople listed here.
        if (titulos.isEmpty())
            continue;
        m.TestaEnd(3);
        m.em(5, QStringLiteral("Vendedor: ") + QString::number(ven) + QStringLiteral(" - ") + nome);
        // In the totalizador model the heading is not sent yet: it waits on the current line, and
        // the total placed at column 135 further down completes it, giving one line per
        // salesperson.
        if (!o.totalizador) {
            m.imprime();
            m.em(5, QString(50, QLatin1Char('-')));
            m.imprime();
        }
        Decimal total;
        for (const TituloComissao& t : titulos) {
            m.TestaEnd(1);
            // Each addition rounded: the totals are the sums of the printed commissions.
            total = ArredondaCasas(2, total + t.comissao);
            // Goes through the same steps as total. Three commissions of 0.004 print as 0.00 and
            // add up here to 0.00, where rounding their plain sum of 0.012 at the end would give
            // 0.01. The totalizador's skip comes after this, so both models reach the same totals.
            geral = ArredondaCasas(2, geral + t.comissao);
            if (o.totalizador)
                continue;
            m.em(1, QString::number(t.cliente) + QStringLiteral(" - ") + t.nomeCliente);
            m.em(50, t.titulo);
            m.em(70, QString::number(t.parcela));
            m.em(78, data(t.emissao));
            if (!emissao)
                m.em(90, data(t.pagamento));
            m.ate(110, simples(t.base));
            m.ate(120, simples(t.taxa));
            m.ate(135, simples(t.comissao));
            m.imprime();
        }
        m.TestaEnd(2);
        if (!o.totalizador) {
            m.ate(135, QString(50, QLatin1Char('-')));
            m.imprime();
            m.ate(110, QStringLiteral("Total: ") + nome);
        }
        m.ate(135, simples(total));
        m.imprime();
    }
    // With no titles listed, or commissions that come to zero, the report ends without the final
    // line.
    if (geral > Decimal()) {
        m.TestaEnd(2);
        m.regua();
        m.ate(110, QStringLiteral("Totalizador final: "));
        m.ate(135, simples(geral));
        m.imprime();
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::vendas

// Lays out the order, grouping and model choices on the left and the filters on the right. Fields
// are created before the filtro call that ties them to their check box, since it takes their
// pointers. edtVend starts empty and is filled by padroes.
TmrgRecComissao_do_Receber::TmrgRecComissao_do_Receber(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber,
                                                       QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("mrgRecComissao_do_Receber"), QStringLiteral("Comissao de vendedores p/ contas a receber"), false,
                      parent, Vestido::Classico),
      m_aplicativo(aplicativo),
      m_receber(receber)
{
    btnSair->setObjectName(QStringLiteral("BtnSair"));
    btnSair->setIcon(vk::produto::figuraFrente(QStringLiteral("sair.gif")));
    btnImprimir->setIcon(vk::produto::figuraFrente(QStringLiteral("print.gif")));
    auto* h = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    rdNome = opcao(this, "rdNome", QStringLiteral("Nome do vendedor"));
    rdCodigo = opcao(this, "rdCodigo", QStringLiteral("Codigo do vendedor"));
    esquerda->addWidget(grupo(this, QStringLiteral("Ordem"), {rdNome, rdCodigo}));
    rdPagamentos = opcao(this, "rdPagamentos", QStringLiteral("por pagamento de contas"));
    rdEmissao = opcao(this, "rdEmissao", QString::fromUtf8("por emissão de contas"));
    esquerda->addWidget(grupo(this, QStringLiteral("Agrupado"), {rdPagamentos, rdEmissao}));
    ModeloRelatorio = opcao(this, "ModeloRelatorio", QString::fromUtf8("Relatório"));
    ModeloTotalizador = opcao(this, "ModeloTotalizador", QStringLiteral("Totalizador"));
    esquerda->addWidget(grupo(this, QStringLiteral("Modelo"), {ModeloRelatorio, ModeloTotalizador}));
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* sel = new QGroupBox(QString::fromUtf8("Seleção"), this);
    auto* g = new QGridLayout(sel);
    int l = 0;
    // Label and fields share row l, which advances once both are placed; the stretch set at the
    // end therefore falls on the first unused row.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(sel, campos), l++, 1);
    };
    auto a = [sel] { return new QLabel(QStringLiteral("a"), sel); };
    edtVend = lista(sel, "edtVend", {});
    chkVend = filtro(sel, "chkVend", QStringLiteral("Vendedor"), {edtVend});
    linha(chkVend, {edtVend});
    edtDataIn = edita(sel, "edtDataIn", 100, 10);
    edtDataFim = edita(sel, "edtDataFim", 100, 10);
    chkDtPag = filtro(sel, "chkDtPag", QStringLiteral("Data de pagamento"), {edtDataIn, edtDataFim});
    linha(chkDtPag, {edtDataIn, a(), edtDataFim});
    DateV1 = edita(sel, "DateV1", 100, 10);
    DateV2 = edita(sel, "DateV2", 100, 10);
    ChkDataVenc = filtro(sel, "ChkDataVenc", QStringLiteral("Data de vencimento"), {DateV1, DateV2});
    linha(ChkDataVenc, {DateV1, a(), DateV2});
    edtDataEmi1 = edita(sel, "edtDataEmi1", 100, 10);
    edtDataEmi2 = edita(sel, "edtDataEmi2", 100, 10);
    chkDataemi = filtro(sel, "chkDataemi", QString::fromUtf8("Data de emissão"), {edtDataEmi1, edtDataEmi2});
    linha(chkDataemi, {edtDataEmi1, a(), edtDataEmi2});
    edtNome = edita(sel, "edtNome", 300, 50);
    maiusculas(edtNome);
    // The search hands back a code while this filter works on the name, so the code is looked up
    // first. When the lookup gives no name, the field keeps the text it had.
    btnCliente = botaoBusca(sel, "btnCliente", QStringLiteral("Busca de Clientes"), QStringLiteral("Cliente"), [this](int codigo) {
        const QString n = vk::relatorios::receber::nomeDeClienteAtivo(m_receber, codigo);
        if (!n.isEmpty())
            edtNome->setText(n);
    });
    ChkNome = filtro(sel, "ChkNome", QStringLiteral("Nome do cliente"), {edtNome, btnCliente});
    linha(ChkNome, {edtNome, btnCliente});
    EdtNumeroTit = edita(sel, "EdtNumeroTit", 150, 20);
    maiusculas(EdtNumeroTit);
    ChkNumeroTit = filtro(sel, "ChkNumeroTit", QString::fromUtf8("Número do título"), {EdtNumeroTit});
    linha(ChkNumeroTit, {EdtNumeroTit});
    edtCod = edita(sel, "edtCod", 60, 9);
    edtCod->setText(QStringLiteral("0"));
    chkCod = filtro(sel, "chkCod", QString::fromUtf8("Código da empresa"), {edtCod});
    linha(chkCod, {edtCod});
    rdAtivo = opcao(sel, "rdAtivo", QStringLiteral("Ativo"));
    rdInativo = opcao(sel, "rdInativo", QStringLiteral("Inativo"));
    // The two buttons are wrapped in one widget so that the filter handles them as a single field.
    rdAtivoInativo = grupoEmLinha(sel, {rdAtivo, rdInativo});
    rdAtivoInativo->setObjectName(QStringLiteral("rdAtivoInativo"));
    chkAtivoInativo = filtro(sel, "chkAtivoInativo", QStringLiteral("Cliente Ativo / Inativo"), {rdAtivoInativo}, false);
    chkAtivoInativo->setChecked(true);
    linha(chkAtivoInativo, {rdAtivoInativo});
    g->setRowStretch(l, 1);
    h->addWidget(sel, 1);
    corpo->addLayout(h, 1);
    resize(900, 560);
}

// Proposes the last 30 days as the payment period: on 31 March it fills in 01 March to 31 March.
// These dates take effect when the payment filter is ticked and the report is by payment.
void TmrgRecComissao_do_Receber::padroes()
{
    const QDate hoje = QDate::currentDate();
    edtDataIn->setText(vk::relatorios::data(hoje.addDays(-30)));
    edtDataFim->setText(vk::relatorios::data(hoje));
    recarrega(edtVend, itens(m_aplicativo.dtbAplicativo, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES where COD_VEN > 0 order by NOM_VEN")));
}

// Collects the filters in the order they appear on the window and stops at the first invalid one,
// telling the user and returning nullopt. Unticked filters are left as the options create them.
std::optional<OpcoesComissaoReceber> TmrgRecComissao_do_Receber::leOpcoes()
{
    OpcoesComissaoReceber o;
    FiltroComissaoReceber& f = o.filtro;
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesComissaoReceber> {
        avisa(texto);
        return std::nullopt;
    };
    // Both dates are required: if either does not parse, the whole period is empty, which the
    // tests below take as a refusal.
    auto periodo = [](QLineEdit* a, QLineEdit* b) -> std::optional<std::pair<QDate, QDate>> {
        const auto d1 = dataDigitada(a->text());
        const auto d2 = dataDigitada(b->text());
        if (!d1 || !d2)
            return std::nullopt;
        return std::pair{*d1, *d2};
    };
    // Read before the filters because the payment period below depends on it.
    f.porEmissao = rdEmissao->isChecked();
    if (chkVend->isChecked()) {
        if (edtVend->currentIndex() < 0)
            return recusa(msgFiltro(chkVend->text(), "escolha o vendedor."));
        f.vendedor = edtVend->currentData().toInt();
    }
    // The assignment stands last in the && chain, so it runs when the box is ticked and the report
    // is by payment. By issue the payment dates are not even parsed, and a half-typed one cannot
    // stop the run.
    if (chkDtPag->isChecked() && !f.porEmissao && !(f.pagamento = periodo(edtDataIn, edtDataFim)))
        return recusa(receber::msgData(chkDtPag->text()));
    if (ChkDataVenc->isChecked() && !(f.vencimento = periodo(DateV1, DateV2)))
        return recusa(receber::msgData(ChkDataVenc->text()));
    if (chkDataemi->isChecked() && !(f.emissao = periodo(edtDataEmi1, edtDataEmi2)))
        return recusa(receber::msgData(chkDataemi->text()));
    // Name and title number go to the filter in capitals and without outer blanks; unlike the
    // dates, an empty text is not refused here.
    if (ChkNome->isChecked())
        f.nome = edtNome->text().trimmed().toUpper();
    if (ChkNumeroTit->isChecked())
        f.titulo = EdtNumeroTit->text().trimmed().toUpper();
    if (chkCod->isChecked()) {
        f.empresa = inteiroDigitado(edtCod->text());
        // Tests whether a number was read, not its value, so the 0 the field starts with is
        // accepted.
        if (!f.empresa)
            return recusa(receber::msgInteiro(chkCod->text()));
    }
    // Inativo gives false and any other state of the buttons gives true; with the box unticked,
    // ativos keeps the filter's own default.
    if (chkAtivoInativo->isChecked())
        f.ativos = !rdInativo->isChecked();
    o.porCodigo = rdCodigo->isChecked();
    o.totalizador = ModeloTotalizador->isChecked();
    return o;
}

// Nothing is renewed or opened until the options are accepted. novoRetrato then runs on both
// modules before the report reads titles from one and salespeople from the other.
void TmrgRecComissao_do_Receber::executa(bool)
{
    const auto o = leOpcoes();
    if (!o)
        return;
    novoRetrato(m_aplicativo);
    novoRetrato(m_receber);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimeComissaoReceber(m, Base{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg}, Base{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg},
                           *o);
}
