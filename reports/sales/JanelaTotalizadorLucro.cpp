/*
 * Prints an 80-column profit summary of coupon and invoice sales for a period, and provides the
 * window that asks for it. The window's executa turns the fields into an options struct, takes a
 * new snapshot of the main database and hands a Molde to imprimeTotalizadorLucro. That function
 * prints one block per ticked section, adding each to a running total, and closes with a combined
 * block when both were asked for.
 */
#include "JanelaTotalizadorLucro.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <data/dtmAplicativo.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using vk::Decimal;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace vk::relatorios::vendas {

namespace {

// Asks TestaEnd for two lines before printing, one for the title and one for the rule below it, so
// that the pair is tested together.
void cabecalhoSecao(Molde& m, const QString& texto)
{
    m.TestaEnd(2);
    m.em(10, texto);
    m.imprime();
    m.em(1, QString(50, QLatin1Char('-')));
    m.imprime();
}

// Takes three labels, in the order sales, costs, gross profit, because rotulos[i] is paired with
// valores[i]; a shorter list would be read past its end. The two percentages come from the same
// sales and costs, through markup for ">>>" and margem for "<<<".
void cincoLinhas(Molde& m, const QStringList& rotulos, const SecaoLucro& s)
{
    m.TestaEnd(5);
    const Decimal valores[] = {s.vendas, s.custos, s.lucroBruto()};
    for (int i = 0; i < 3; ++i) {
        m.em(10, rotulos[i]);
        m.ate(50, valor(valores[i]));
        m.imprime();
    }
    m.em(10, QStringLiteral("Porcentagem >>> :"));
    m.ate(50, valor(markup(s.vendas, s.custos)) + QLatin1Char('%'));
    m.imprime();
    m.em(10, QStringLiteral("Porcentagem <<< :"));
    m.ate(50, valor(margem(s.vendas, s.custos)) + QLatin1Char('%'));
    m.imprime();
    m.branco();
}

const QStringList kSecao{QStringLiteral("Total das vendas:"), QStringLiteral("Total dos Custos:"), QStringLiteral("Lucro Bruto:")};

} // namespace

bool imprimeTotalizadorLucro(Molde& m, Base b, const OpcoesTotalizadorLucro& o, const QDate& hoje)
{
    // The period's line and a blank one; the window always has a period.
    m.largura = 80;
    // The width is set on the Molde before linhaTitulo builds the title line with it; abre
    // receives the same 80.
    const QStringList titulo{m.linhaTitulo({{1, o.periodo, QStringLiteral("E")}}), QString()};
    if (!m.abre(80, QStringLiteral("Totalizador de vendas"), titulo, hoje))
        return false;
    SecaoLucro total;
    if (o.cupons) {
        bool primeiro = true;
        // The heading waits for the first callback from lucroCupons, and primeiro keeps later
        // callbacks from repeating it. The five lines are printed after the call, when the sums
        // are complete.
        const SecaoLucro s = lucroCupons(b.db, b.tr, o.de, o.ate, o.base, [&] {
            m.passo();
            if (primeiro)
                cabecalhoSecao(m, QStringLiteral("C U P O M   F I S C A L"));
            primeiro = false;
        });
        cincoLinhas(m, kSecao, s);
        total.vendas += s.vendas;
        total.custos += s.custos;
    }
    if (o.notas) {
        m.passo();
        cabecalhoSecao(m, QStringLiteral("N O T A   F I S C A L"));
        const SecaoLucro s = lucroNotas(b.db, b.tr, o.de, o.ate, o.base);
        cincoLinhas(m, kSecao, s);
        total.vendas += s.vendas;
        total.custos += s.custos;
    }
    // With a single section the total would only repeat that section, so the combined block needs
    // both.
    if (o.cupons && o.notas) {
        m.TestaEnd(5);
        cabecalhoSecao(m, QStringLiteral("T O T A L I Z A D O R"));
        cincoLinhas(m, {QStringLiteral("Totalizador das vendas:"), QStringLiteral("Totalizador dos Custos:"), QStringLiteral("Totalizador dos lucros:")},
                    total);
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::vendas

TmrgTotalizadorVendas::TmrgTotalizadorVendas(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("mrgTotalizadorVendas"), QStringLiteral("Totalizador de vendas  c/ lucro"), false, parent,
                      Vestido::Vestido, QStringLiteral("Totalizador de vendas com lucro")),
      m_aplicativo(aplicativo)
{
    QWidget* area = corpo->parentWidget();
    auto* caixa = new QGroupBox(QString::fromUtf8("Seleção de dados"), area);
    auto* g = new QGridLayout(caixa);
    edtData1 = edita(caixa, "edtData1", 100, 10);
    edtData2 = edita(caixa, "edtData2", 100, 10);
    g->addWidget(new QLabel(QStringLiteral("Periodo"), caixa), 0, 0);
    g->addWidget(emLinha(caixa, {edtData1, new QLabel(QStringLiteral("A"), caixa), edtData2}), 0, 1);
    chkcupom = new QCheckBox(QStringLiteral("Apurar Cupons Fiscais "), caixa);
    chkcupom->setObjectName(QStringLiteral("chkcupom"));
    chkcupom->setChecked(true);
    chkNota = new QCheckBox(QStringLiteral("Apurar Notas Fiscais"), caixa);
    chkNota->setObjectName(QStringLiteral("chkNota"));
    chkNota->setChecked(true);
    g->addWidget(chkcupom, 1, 1);
    g->addWidget(chkNota, 2, 1);
    // The order of the entries matters: executa maps index 1 to Original, index 2 to
    // CompraEncargos and everything else to Medio.
    lstCompararCompra = new QComboBox(caixa);
    lstCompararCompra->setObjectName(QStringLiteral("lstCompararCompra"));
    lstCompararCompra->addItems({QString::fromUtf8("Custo médio"), QStringLiteral("Valor original compra"), QStringLiteral("Valor Compra + Encargos")});
    g->addWidget(new QLabel(QStringLiteral("Custo"), caixa), 3, 0);
    g->addWidget(lstCompararCompra, 3, 1);
    g->setRowStretch(4, 1);
    g->setColumnStretch(2, 1);
    corpo->addWidget(caixa, 1);
    resize(1000, 520);
}

void TmrgTotalizadorVendas::padroes()
{
    // On 31 March the fields show 1 March to 31 March.
    const QDate hoje = QDate::currentDate();
    edtData1->setText(vk::relatorios::data(hoje.addDays(-30)));
    edtData2->setText(vk::relatorios::data(hoje));
}

void TmrgTotalizadorVendas::executa(bool)
{
    const auto d1 = dataDigitada(edtData1->text());
    const auto d2 = dataDigitada(edtData2->text());
    if (!d1 || !d2) {
        avisa(QString::fromUtf8("Período: informe datas válidas no formato dd/mm/aaaa."));
        return;
    }
    OpcoesTotalizadorLucro o;
    o.de = *d1;
    o.ate = *d2;
    o.periodo = QStringLiteral("Periodo de: ") + edtData1->text().trimmed() + QStringLiteral(" a ") + edtData2->text().trimmed();
    o.cupons = chkcupom->isChecked();
    o.notas = chkNota->isChecked();
    const int e = lstCompararCompra->currentIndex();
    o.base = e == 1 ? BaseCusto::Original : e == 2 ? BaseCusto::CompraEncargos : BaseCusto::Medio;
    // The snapshot is renewed only after both dates were read, so a refused period returns before
    // touching the database.
    novoRetrato(m_aplicativo);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimeTotalizadorLucro(m, Base{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg}, o);
}
