/*
 * Forecasts the commission due on instalments still to be received, grouped by due date with
 * running and final totals. The window collects the filters, padroes proposes a period, and
 * leOpcoes turns the fields into OpcoesPrevisaoComissao or refuses them with a message. After
 * that, executa renews the receivables snapshot and calls imprimePrevisaoComissao, which loads the
 * instalments first and lays them out afterwards. The totals model follows the same path and sums
 * the same rows, but leaves out the detail lines.
 */
#include "JanelaPrevisaoComissao.h"
#include "PecasJanelaVendas.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/RetratoReceber.h>
#include <reports/common/rules/ValoresDigitados.h>
#include <reports/finance/PecasJanela.h>

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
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

// Groups are found by comparing neighbouring rows, so instalments with the same due date must
// arrive next to each other. With no instalments the loop does nothing and the closing total is
// still printed. Returns false only when the report does not open, before anything is read.
bool imprimePrevisaoComissao(Molde& m, Base receber, const OpcoesPrevisaoComissao& o, const QDate& hoje)
{
    // E places a heading from its column to the right, like em below, and D makes it end at its
    // column, like ate. A heading and its values have to use the same kind to line up, as with 115
    // for the instalment value.
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    m.largura = 160;
    const QStringList titulo{m.linhaTitulo({{160, QStringLiteral("  Periodo de: ") + o.de + QStringLiteral(" a ") + o.ate + QStringLiteral("  "), D}})};
    const QStringList colunas = m.blocoTitulo({{1, QStringLiteral("Cliente"), E},
                                               {50, QString::fromUtf8("Título"), E},
                                               {65, QStringLiteral("Parcela"), E},
                                               {75, QString::fromUtf8("Emissão"), E},
                                               {90, QStringLiteral("Vencimento"), E},
                                               {115, QStringLiteral("Valor parcela"), D},
                                               {134, QStringLiteral("Saldo acumulado"), D},
                                               {145, QString::fromUtf8("% Comissão"), D},
                                               {160, QString::fromUtf8("Valor Comissão"), D}});
    if (!m.abre(160, QString::fromUtf8("Previsão de recebimentos de comissões"), titulo + colunas, hoje))
        return false;
    // All rows are collected before printing because closing a group means looking at the due date
    // of the next row.
    QList<ParcelaPrevisao> parcelas;
    percorreParcelasPrevisao(receber.db, receber.tr, o.filtro, [&](const ParcelaPrevisao& p) {
        m.passo();
        parcelas.append(p);
    });
    // The two group sums go back to zero at each closing, while acumulado and comissaoTotal run to
    // the end. With balances 100 and 50 on one date and 30 on the next, the group totals are 150
    // and 30, and acumulado goes 100, 150, 180.
    Decimal saldoGrupo, comissaoGrupo, acumulado, comissaoTotal;
    bool pendente = true;
    QDate atual;
    for (qsizetype i = 0; i < parcelas.size(); ++i) {
        const ParcelaPrevisao& p = parcelas[i];
        atual = p.vencimento;
        // True at the start and after each closing, so the date heading is written once per group,
        // from its first row.
        if (pendente) {
            pendente = false;
            m.TestaEnd(2);
            m.em(5, QStringLiteral("Data: ") + data(atual));
            // In the totals model the heading is not printed on a line of its own here.
            if (!o.totalizador)
                m.imprime();
        }
        saldoGrupo += p.saldo;
        acumulado += p.saldo;
        comissaoGrupo += p.comissao;
        comissaoTotal += p.comissao;
        if (!o.totalizador) {
            m.TestaEnd(1);
            m.em(1, QString::number(p.cliente) + QLatin1Char(' '));
            // Cut to 32 characters, the name takes columns 7 to 38 and stays clear of the title at
            // 50. A five-digit customer code and its space fill columns 1 to 6.
            m.em(7, p.nomeCliente.left(32));
            m.em(50, p.titulo);
            // Padded to at least two digits: 3 prints as 03 and 12 stays 12.
            m.em(70, QStringLiteral("%1").arg(p.parcela, 2, 10, QLatin1Char('0')));
            m.em(75, data(p.emissao));
            m.em(90, data(p.vencimento));
            m.ate(115, valor(p.saldo));
            m.ate(134, valor(acumulado));
            m.ate(145, valor(p.taxa));
            m.ate(160, valor(p.comissao));
            m.imprime();
        }
        // A group closes at the end or at a new date once its balance is above 0; a date whose
        // balance is not above 0 joins the next.
        const bool fim = i + 1 == parcelas.size();
        // The test for the last row comes first, so parcelas[i + 1] is never read past the end.
        // Take a balance of -50 on the 10th and 200 on the 12th: the first date does not close,
        // and one group ends with 150, headed by the 10th and totalled under the 12th.
        if (fim || (parcelas[i + 1].vencimento != atual && saldoGrupo > Decimal())) {
            // This can fail only on the last row. A final group without a positive balance then
            // gets no total line, but its amounts are already in the closing totals.
            if (saldoGrupo > Decimal()) {
                m.TestaEnd(1);
                m.ate(95, QStringLiteral("Total na data: ") + data(atual));
                m.ate(115, valor(saldoGrupo));
                // The detail rows, which normally carry the accumulated balance, are absent in the
                // totals model, so it goes on the group line.
                if (o.totalizador)
                    m.ate(134, valor(acumulado));
                m.ate(160, valor(comissaoGrupo));
                m.imprime();
                if (!o.totalizador)
                    m.regua();
            }
            pendente = true;
            saldoGrupo = comissaoGrupo = Decimal();
        }
    }
    // Asks for two lines, the blank one and the total, so that they stay together.
    m.TestaEnd(2);
    m.branco();
    m.ate(95, QStringLiteral("Total entre as datas: ") + o.de + QStringLiteral(" a ") + o.ate);
    m.ate(135, valor(acumulado));
    m.ate(160, valor(comissaoTotal));
    m.imprime();
    m.fecha();
    return true;
}

} // namespace vk::relatorios::vendas

TMrgPrevisaodeRecebimentoComissao::TMrgPrevisaodeRecebimentoComissao(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo,
                                                                     TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgPrevisaodeRecebimentoComissao"), QString::fromUtf8("Previsão de recebimentos de comissão"), false,
                      parent, Vestido::Classico),
      m_aplicativo(aplicativo),
      m_receber(receber)
{
    btnSair->setObjectName(QStringLiteral("BtnSair"));
    btnSair->setIcon(vk::produto::figuraFrente(QStringLiteral("sair.gif")));
    btnImprimir->setIcon(vk::produto::figuraFrente(QStringLiteral("print.gif")));
    auto* h = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    rdData = opcao(this, "rdData", QString::fromUtf8("Data de emissão"));
    rdTitulo = opcao(this, "rdTitulo", QString::fromUtf8("Número do título"));
    RadioButton1 = opcao(this, "RadioButton1", QStringLiteral("Nome do cliente"));
    esquerda->addWidget(grupo(this, QStringLiteral("Ordem"), {rdData, rdTitulo, RadioButton1}));
    ModeloRelatorio = opcao(this, "ModeloRelatorio", QString::fromUtf8("Relatório"));
    ModeloTotalizador = opcao(this, "ModeloTotalizador", QStringLiteral("Totalizador"));
    esquerda->addWidget(grupo(this, QStringLiteral("Modelo"), {ModeloRelatorio, ModeloTotalizador}));
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* sel = new QGroupBox(QString::fromUtf8("Seleção"), this);
    auto* g = new QGridLayout(sel);
    int l = 0;
    // The label and its fields share row l, which advances only after both are placed. Rows
    // therefore appear in the order of the calls.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(sel, campos), l++, 1);
    };
    // Makes a new label at each call, since a widget can occupy only one place in a layout.
    auto a = [sel] { return new QLabel(QStringLiteral("A"), sel); };
    edtData1 = edita(sel, "edtData1", 100, 10);
    edtData2 = edita(sel, "edtData2", 100, 10);
    // The due date has no check box to switch its fields on, so they are enabled here; the period
    // is compulsory.
    edtData1->setEnabled(true);
    edtData2->setEnabled(true);
    linha(new QLabel(QStringLiteral("Vencimento"), sel), {edtData1, a(), edtData2});
    edtDataIn = edita(sel, "edtDataIn", 100, 10);
    edtDataFim = edita(sel, "edtDataFim", 100, 10);
    ChkDataEmi = filtro(sel, "ChkDataEmi", QString::fromUtf8("Data de emissão"), {edtDataIn, edtDataFim});
    linha(ChkDataEmi, {edtDataIn, a(), edtDataFim});
    edtVendedor = lista(sel, "edtVendedor", {});
    chkVendedor = filtro(sel, "chkVendedor", QStringLiteral("Vendedor"), {edtVendedor});
    linha(chkVendedor, {edtVendedor});
    EdtNome = edita(sel, "EdtNome", 300, 50);
    maiusculas(EdtNome);
    // The search returns a customer code, but the filter works by name. When no name comes back
    // for the code, the text already in the field is kept.
    btnCliente = botaoBusca(sel, "btnCliente", QStringLiteral("Busca de Clientes"), QStringLiteral("Cliente"), [this](int codigo) {
        const QString n = vk::relatorios::receber::nomeDeClienteAtivo(m_receber, codigo);
        if (!n.isEmpty())
            EdtNome->setText(n);
    });
    ChkNome = filtro(sel, "ChkNome", QStringLiteral("Nome do cliente"), {EdtNome, btnCliente});
    linha(ChkNome, {EdtNome, btnCliente});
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
    rdAtivoInativo = grupoEmLinha(sel, {rdAtivo, rdInativo});
    rdAtivoInativo->setObjectName(QStringLiteral("rdAtivoInativo"));
    chkAtivoInativo = filtro(sel, "chkAtivoInativo", QStringLiteral("Cliente Ativo / Inativo"), {rdAtivoInativo}, false);
    // This filter starts switched on, so a run with the fields untouched is limited to active
    // customers.
    chkAtivoInativo->setChecked(true);
    linha(chkAtivoInativo, {rdAtivoInativo});
    edtEstado = lista(sel, "edtEstado", vk::relatorios::receber::estados(), 80);
    chkEstado = filtro(sel, "chkEstado", QStringLiteral("Estado do cliente"), {edtEstado});
    linha(chkEstado, {edtEstado});
    // After the last call l is the first unused row; giving it the stretch keeps the filters
    // together at the top.
    g->setRowStretch(l, 1);
    h->addWidget(sel, 1);
    corpo->addLayout(h, 1);
    resize(900, 560);
}

// Proposes today and the 30 days after it: opened on 15 January, the period runs to 14 February.
// The seller list leaves out codes of 0 and below.
void TMrgPrevisaodeRecebimentoComissao::padroes()
{
    const QDate hoje = QDate::currentDate();
    edtData1->setText(vk::relatorios::data(hoje));
    edtData2->setText(vk::relatorios::data(hoje.addDays(30)));
    recarrega(edtVendedor, itens(m_aplicativo.dtbAplicativo, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES where COD_VEN > 0 order by NOM_VEN")));
}

// Checks run from the top of the form downwards and stop at the first refusal. Each unchecked
// filter leaves its field in FiltroPrevisaoComissao at the default.
std::optional<OpcoesPrevisaoComissao> TMrgPrevisaodeRecebimentoComissao::leOpcoes()
{
    OpcoesPrevisaoComissao o;
    FiltroPrevisaoComissao& f = o.filtro;
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesPrevisaoComissao> {
        avisa(texto);
        return std::nullopt;
    };
    // Slashes are removed before the test, so a field holding only separators and blanks counts as
    // empty.
    auto vazia = [](QLineEdit* e) { return e->text().remove(QLatin1Char('/')).trimmed().isEmpty(); };
    // Only a period with both ends blank gets this message. If just one is blank, the date reading
    // below decides.
    if (vazia(edtData1) && vazia(edtData2)) {
        avisa(QString::fromUtf8("É preciso informar o período"));
        edtData1->setFocus();
        return std::nullopt;
    }
    const auto v1 = dataDigitada(edtData1->text());
    const auto v2 = dataDigitada(edtData2->text());
    if (!v1 || !v2) {
        edtData1->setFocus();
        return recusa(receber::msgData(QStringLiteral("Vencimento")));
    }
    f.vencimento = {*v1, *v2};
    // The typed text is kept for the title and the closing total, while the filter uses the parsed
    // dates.
    o.de = edtData1->text().trimmed();
    o.ate = edtData2->text().trimmed();
    if (ChkDataEmi->isChecked()) {
        const auto d1 = dataDigitada(edtDataIn->text());
        const auto d2 = dataDigitada(edtDataFim->text());
        if (!d1 || !d2)
            return recusa(receber::msgData(ChkDataEmi->text()));
        f.emissao = std::pair{*d1, *d2};
    }
    if (chkVendedor->isChecked()) {
        if (edtVendedor->currentIndex() < 0)
            return recusa(msgFiltro(chkVendedor->text(), "escolha o vendedor."));
        f.vendedor = edtVendedor->currentData().toInt();
    }
    if (ChkNome->isChecked())
        f.nome = EdtNome->text().trimmed().toUpper();
    if (ChkNumeroTit->isChecked())
        f.titulo = EdtNumeroTit->text().trimmed().toUpper();
    if (chkCod->isChecked()) {
        // A code that does not read as a whole number gives an empty result and is refused, so the
        // filter is not silently dropped.
        f.empresa = inteiroDigitado(edtCod->text());
        if (!f.empresa)
            return recusa(receber::msgInteiro(chkCod->text()));
    }
    if (chkAtivoInativo->isChecked())
        f.ativos = !rdInativo->isChecked();
    if (chkEstado->isChecked()) {
        if (edtEstado->currentIndex() < 0)
            return recusa(msgFiltro(chkEstado->text(), "escolha o estado."));
        f.uf = edtEstado->currentData().toString();
    }
    // Issue date is what remains when neither of the other two buttons is checked, so rdData
    // itself is not read.
    f.ordem = rdTitulo->isChecked() ? OrdemPrevisao::Titulo : RadioButton1->isChecked() ? OrdemPrevisao::Cliente : OrdemPrevisao::Emissao;
    o.totalizador = ModeloTotalizador->isChecked();
    return o;
}

void TMrgPrevisaodeRecebimentoComissao::executa(bool)
{
    const auto o = leOpcoes();
    if (!o)
        return;
    // Only the receivables side is renewed, because the report reads nothing from the application
    // database; that one just fills the seller list.
    novoRetrato(m_receber);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimePrevisaoComissao(m, Base{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg}, *o);
}
