#include "PainelDadosEfd.h"

#include <core/ger_uteis.h>
#include <platform/db/MemTable.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <taxfiles/writers/rules/SomasDadosEfd.h>

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

PainelDadosEfd::PainelDadosEfd(const Contexto& ctx, const Conjuntos& c, QWidget* parent) : QWidget(parent), m_ctx(ctx), m_c(c)
{
    setObjectName(QStringLiteral("PainelDadosEfd"));
    auto* v = new QVBoxLayout(this);
    pageVer = new QTabWidget;
    pageVer->setObjectName(QStringLiteral("pageVer"));
    v->addWidget(pageVer);
    auto caixa = [](const char* nome, int largura) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        e->setFixedWidth(largura);
        return e;
    };
    auto botao = [](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto));
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    auto opcao = [](const char* nome, const char* texto) {
        auto* r = new QRadioButton(QString::fromUtf8(texto));
        r->setObjectName(QLatin1String(nome));
        return r;
    };
    // A tab with its grid and, under it, a bar of controls.
    auto aba = [&](const char* titulo, vk::db::MemTable* t, std::initializer_list<QWidget*> barra) {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->addWidget(grade(t));
        if (barra.size()) {
            auto* h = new QHBoxLayout;
            for (QWidget* b : barra)
                h->addWidget(b);
            h->addStretch();
            l->addLayout(h);
        }
        pageVer->addTab(w, QString::fromUtf8(titulo));
    };

    aba("Produtos", c.produtos, {});
    RadioButton1 = opcao("RadioButton1", "Ordem por nome");
    RadioButton2 = opcao("RadioButton2", "Ordem por código");
    aba("Clientes / Fornecedores", c.participantes, {RadioButton1, RadioButton2});
    edtsomas2 = caixa("edtsomas2", 160);
    edtsomas2->setPlaceholderText(QStringLiteral("campo (ex.: vl_doc)"));
    btnSoma2 = botao("btnSoma2", "Somar >>>");
    edtSoma = caixa("edtSoma", 140);
    edtSoma->setReadOnly(true);
    aba("Notas", c.notas, {new QLabel(QStringLiteral("Campo:")), edtsomas2, btnSoma2, edtSoma});
    edtCampoS = caixa("edtCampoS", 140);
    edtPc = caixa("edtPc", 50);
    edtNAt = caixa("edtNAt", 60);
    somaCst = botao("somaCst", "Somar >>>");
    edtSomaItens = caixa("edtSomaItens", 140);
    edtSomaItens->setReadOnly(true);
    aba("Itens de Notas", c.itens,
        {new QLabel(QStringLiteral("Campo:")), edtCampoS, new QLabel(QStringLiteral("CST PIS:")), edtPc,
         new QLabel(QStringLiteral("Natureza:")), edtNAt, somaCst, edtSomaItens});
    aba("Inventario do Estoque", c.inventario, {});
    aba("Estoque Bloco K", c.blocoK, {});
    aba("Bombas / Lacres", c.bombas, {});
    aba("Lmc / Tanques / Vendas", c.lmc, {});
    edtcmpordz = caixa("edtcmpordz", 140);
    edtTot = caixa("edtTot", 80);
    rdTotRdz = opcao("rdTotRdz", "Totalizador");
    rdRdz = opcao("rdRdz", "Reduções");
    rdRdz->setChecked(true);
    btnSomaRdz = botao("btnSomaRdz", "Somar Valores");
    lblSomaRdz = new QLabel;
    lblSomaRdz->setObjectName(QStringLiteral("lblSomaRdz"));
    {
        auto* g = new QButtonGroup(this);
        g->addButton(rdTotRdz);
        g->addButton(rdRdz);
    }
    aba("Reducao Z", c.reducoes,
        {new QLabel(QStringLiteral("Campo:")), edtcmpordz, rdRdz, rdTotRdz, new QLabel(QStringLiteral("Totalizador:")), edtTot,
         btnSomaRdz, lblSomaRdz});
    edtCampo = caixa("edtCampo", 140);
    rdCupom = opcao("rdCupom", "Cupons");
    rdItem = opcao("rdItem", "Itens dos cupons");
    rdCupom->setChecked(true);
    {
        auto* g = new QButtonGroup(this);
        g->addButton(rdCupom);
        g->addButton(rdItem);
    }
    btnSomaCF = botao("btnSomaCF", "Somar Valores");
    lblSomaCupom = new QLabel;
    lblSomaCupom->setObjectName(QStringLiteral("lblSomaCupom"));
    aba("Cupom Fiscal", c.cupons, {new QLabel(QStringLiteral("Campo:")), edtCampo, rdCupom, rdItem, btnSomaCF, lblSomaCupom});
    aba("Inventario Icms ST", c.inventarioSt, {});

    connect(RadioButton1, &QRadioButton::clicked, this, &PainelDadosEfd::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &PainelDadosEfd::RadioButton2Click);
    connect(btnSoma2, &QPushButton::clicked, this, &PainelDadosEfd::btnSoma2Click);
    connect(somaCst, &QPushButton::clicked, this, &PainelDadosEfd::somaCstClick);
    connect(btnSomaCF, &QPushButton::clicked, this, &PainelDadosEfd::btnSomaCFClick);
    connect(btnSomaRdz, &QPushButton::clicked, this, &PainelDadosEfd::btnSomaRdzClick);
}

vk::ui::DataGrid* PainelDadosEfd::grade(vk::db::MemTable* t)
{
    auto* g = new vk::ui::DataGrid;
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (t)
        g->setDataSet(t);
    // Amounts with the user's separators and their column's decimals (17,50).
    g->dataSetModel().setNumberFormat(vk::ui::regionalFormat());
    return g;
}

void PainelDadosEfd::RadioButton1Click()
{
    if (m_c.participantes)
        m_c.participantes->setIndexFieldNames(QStringLiteral("nome"));
}

void PainelDadosEfd::RadioButton2Click()
{
    if (m_c.participantes)
        m_c.participantes->setIndexFieldNames(QStringLiteral("cod_part"));
}

QString PainelDadosEfd::mostra(const vk::Decimal& v) const
{
    return vk::ui::formatNumber(v, std::max(2, v.scale()), vk::ui::regionalFormat());
}

void PainelDadosEfd::mensagem(const QString& texto)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else
        vk::ui::ShowMessage(texto);
}

namespace {
const QString kSemDados = QStringLiteral("Não há dados gerados nesta aba.");
}

void PainelDadosEfd::btnSoma2Click()
{
    if (!m_c.notas)
        return mensagem(kSemDados);
    const vk::efd::Soma s = vk::efd::somaColuna(*m_c.notas, edtsomas2->text());
    if (!s)
        return mensagem(s.mensagem);
    edtSoma->setText(mostra(*s.valor));
}

void PainelDadosEfd::somaCstClick()
{
    if (!m_c.itens)
        return mensagem(kSemDados);
    const vk::efd::Soma s = vk::efd::somaItensCst(*m_c.itens, edtCampoS->text(), edtPc->text(), edtNAt->text());
    if (!s)
        return mensagem(s.mensagem);
    edtSomaItens->setText(mostra(*s.valor));
}

void PainelDadosEfd::btnSomaCFClick()
{
    vk::db::MemTable* t = rdItem->isChecked() ? m_c.itensCupom : m_c.cupons;
    if (!t)
        return mensagem(kSemDados);
    const vk::efd::Soma s = vk::efd::somaColuna(*t, edtCampo->text());
    if (!s)
        return mensagem(s.mensagem);
    lblSomaCupom->setText(QStringLiteral("Soma dos valores = ") + mostra(*s.valor));
}

void PainelDadosEfd::btnSomaRdzClick()
{
    vk::db::MemTable* t = rdTotRdz->isChecked() ? m_c.totalizadores : m_c.reducoes;
    if (!t)
        return mensagem(kSemDados);
    const vk::efd::Soma s = rdTotRdz->isChecked()
                                ? vk::efd::somaColunaOnde(*t, edtcmpordz->text(), QStringLiteral("cod_tot_par"), edtTot->text())
                                : vk::efd::somaColuna(*t, edtcmpordz->text());
    if (!s)
        return mensagem(s.mensagem);
    lblSomaRdz->setText(QStringLiteral("Soma dos valores = ") + mostra(*s.valor));
}
