#include "JanelaVendasPeriodo.h"
#include "PecasJanelaVendas.h"

#include <reports/common/rules/ValoresDigitados.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

JanelaVendasPeriodo::Processa JanelaVendasPeriodo::caixasProcessa(QWidget* pai, QGridLayout* g, int& linha, const char* sufixo, const char* data1,
                                                                  const char* data2)
{
    Processa p;
    const QByteArray s(sufixo);
    p.edtData1 = edita(pai, data1, 100, 10);
    p.edtData2 = edita(pai, data2, 100, 10);
    p.chkData = filtro(pai, ("chkData" + s).constData(), QString::fromUtf8("Data de emissão"), {p.edtData1, p.edtData2});
    g->addWidget(p.chkData, linha, 0);
    g->addWidget(emLinha(pai, {p.edtData1, new QLabel(QStringLiteral("a"), pai), p.edtData2}), linha++, 1);
    auto caixa = [&](const QByteArray& nome, const QString& legenda) {
        auto* k = new QCheckBox(legenda, pai);
        k->setObjectName(QString::fromLatin1(nome + s));
        k->setChecked(true);
        g->addWidget(k, linha++, 1);
        return k;
    };
    p.chkPC = caixa("chkPC", QStringLiteral("Processa cupom"));
    p.chkPN = caixa("chkPN", QStringLiteral("Processa nota fiscal"));
    p.chkPcFat = caixa("chkPc_Fat", QStringLiteral("Processa pedido / condicional faturados"));
    p.chkPcNFat = caixa("chkPc_N_Fat", QString::fromUtf8("Processa condicional não faturados"));
    return p;
}

std::optional<FiltroVendas> JanelaVendasPeriodo::leProcessa(const Processa& p, QString& periodo)
{
    FiltroVendas f;
    periodo.clear();
    if (p.chkData->isChecked()) {
        const auto d1 = dataDigitada(p.edtData1->text());
        const auto d2 = dataDigitada(p.edtData2->text());
        if (!d1 || !d2) {
            avisa(msgFiltro(p.chkData->text(), "informe datas válidas no formato dd/mm/aaaa."));
            return std::nullopt;
        }
        f.datas = std::pair{*d1, *d2};
        periodo = QStringLiteral("Periodo: ") + p.edtData1->text().trimmed() + QStringLiteral(" a ") + p.edtData2->text().trimmed();
    }
    f.cupons = p.chkPC->isChecked();
    f.notas = p.chkPN->isChecked();
    f.pedidosFaturados = p.chkPcFat->isChecked();
    f.condicionaisAbertos = p.chkPcNFat->isChecked();
    return f;
}

std::optional<int> JanelaVendasPeriodo::escolhido(QComboBox* c)
{
    return c->currentIndex() >= 0 ? std::optional<int>(c->currentData().toInt()) : std::nullopt;
}

JanelaVendasPeriodo::Aba JanelaVendasPeriodo::abaComSelecao(const char* nome, const QList<QWidget*>& esquerda)
{
    Aba a;
    a.aba = new QWidget;
    a.aba->setObjectName(QLatin1String(nome));
    auto* h = new QHBoxLayout(a.aba);
    auto* v = new QVBoxLayout;
    for (QWidget* w : esquerda) {
        w->setParent(a.aba);
        v->addWidget(w);
    }
    v->addStretch();
    h->addLayout(v);
    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), a.aba);
    a.grade = new QGridLayout(selecao);
    h->addWidget(selecao, 1);
    return a;
}

void JanelaVendasPeriodo::Aba::filtro(QWidget* caixa, QWidget* campo)
{
    grade->addWidget(caixa, linha, 0);
    grade->addWidget(campo, linha++, 1);
}

QWidget* JanelaVendasPeriodo::Aba::fecha()
{
    grade->setRowStretch(linha, 1);
    grade->setColumnStretch(2, 1);
    return aba;
}

QCheckBox* JanelaVendasPeriodo::filtroVendedor(Aba& a, const char* chk, const char* edt, QComboBox*& l)
{
    QWidget* pai = a.grade->parentWidget();
    l = lista(pai, edt, {});
    QCheckBox* k = filtro(pai, chk, QStringLiteral("Vendedor"), {l});
    a.filtro(k, l);
    return k;
}

QCheckBox* JanelaVendasPeriodo::filtroCidade(Aba& a, QLineEdit*& e)
{
    QWidget* pai = a.grade->parentWidget();
    e = edita(pai, "edtCidade", 300, 40);
    maiusculas(e);
    QCheckBox* k = filtro(pai, "chkCidade", QStringLiteral("Cidade"), {e});
    a.filtro(k, e);
    return k;
}
