#include "JanelaRelatorioPagar.h"

#include <core/ger_uteis.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

JanelaRelatorioPagar::JanelaRelatorioPagar(const Contexto& ctx, TfrmRdp& rdp, const QString& nomeForm, const QString& legenda,
                                           bool comExcel, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_rdp(rdp)
{
    setObjectName(nomeForm);
    setWindowTitle(legenda);
    auto* principal = new QVBoxLayout(this);
    auto* ferramentas = new QHBoxLayout;
    auto botao = [&](const char* nome, const QString& rotulo, const QString& dica, const QKeySequence& atalho) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(rotulo);
        b->setToolTip(dica);
        b->setShortcut(atalho);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        ferramentas->addWidget(b);
        return b;
    };
    btnImprimir = botao("btnImprimir", QStringLiteral("&Imprimir"), QString::fromUtf8("Imprimir Relatório"), QKeySequence(Qt::Key_F5));
    connect(btnImprimir, &QToolButton::clicked, this, &JanelaRelatorioPagar::btnImprimirClick);
    if (comExcel) {
        btnExcel = botao("btnExcel", QStringLiteral("E&xcel"), QStringLiteral("Gerar Arquivo Excel"), QKeySequence(Qt::Key_F6));
        connect(btnExcel, &QToolButton::clicked, this, &JanelaRelatorioPagar::btnExcelClick);
    }
    BtnSair = botao("BtnSair", QStringLiteral("&Sair"), QStringLiteral("Fechar Janela"), QKeySequence(Qt::Key_Escape));
    connect(BtnSair, &QToolButton::clicked, this, &QDialog::accept);
    ferramentas->addStretch();
    principal->addLayout(ferramentas);
    corpo = new QVBoxLayout;
    principal->addLayout(corpo, 1);
    porcento = new QProgressBar(this);
    porcento->setObjectName(QStringLiteral("porcento"));
    porcento->setMaximum(500);
    porcento->setValue(0);
    principal->addWidget(porcento);
}

void JanelaRelatorioPagar::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void JanelaRelatorioPagar::avisa(const QString& texto)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->Confirma(texto, QStringLiteral("Aviso"), 3);
}

QCheckBox* JanelaRelatorioPagar::filtro(QWidget* pai, const char* nome, const QString& legenda, const QList<QWidget*>& campos, bool foca)
{
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(QLatin1String(nome));
    for (QWidget* w : campos)
        w->setEnabled(false);
    connect(c, &QCheckBox::toggled, this, [campos](bool marcado) {
        for (QWidget* w : campos)
            w->setEnabled(marcado);
    });
    connect(c, &QCheckBox::clicked, this, [c, campos, foca] {
        if (foca && c->isChecked() && !campos.isEmpty())
            campos.first()->setFocus();
    });
    return c;
}

QLineEdit* JanelaRelatorioPagar::edita(QWidget* pai, const char* nome, int largura, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setFixedWidth(largura);
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

QRadioButton* JanelaRelatorioPagar::opcao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* r = new QRadioButton(legenda, pai);
    r->setObjectName(QLatin1String(nome));
    return r;
}

QGroupBox* JanelaRelatorioPagar::grupo(QWidget* pai, const QString& titulo, const QList<QRadioButton*>& opcoes)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QVBoxLayout(g);
    auto* b = new QButtonGroup(g);
    for (QRadioButton* r : opcoes) {
        r->setParent(g);
        l->addWidget(r);
        b->addButton(r);
    }
    opcoes.first()->setChecked(true);
    return g;
}

QGroupBox* JanelaRelatorioPagar::grupoEmLinha(QWidget* pai, const QList<QRadioButton*>& opcoes)
{
    auto* g = grupo(pai, QString(), opcoes);
    delete g->layout();
    auto* l = new QHBoxLayout(g);
    for (QRadioButton* r : opcoes)
        l->addWidget(r);
    return g;
}

QGroupBox* JanelaRelatorioPagar::tiposCadastro(QWidget* pai, QRadioButton*& rdVen, QRadioButton*& rdFun,
                                               QRadioButton*& rdFor, QRadioButton*& rdTra, QRadioButton*& rdGerais)
{
    rdVen = opcao(pai, "rdVen", QStringLiteral("Vendedor"));
    rdFun = opcao(pai, "rdFun", QString::fromUtf8("Funcionário"));
    rdFor = opcao(pai, "rdFor", QStringLiteral("Fornecedor"));
    rdTra = opcao(pai, "rdTra", QStringLiteral("Transportador"));
    rdGerais = opcao(pai, "rdGerais", QStringLiteral("Contas diversas"));
    auto* g = grupoEmLinha(pai, {rdVen, rdFun, rdFor, rdTra, rdGerais});
    rdFor->setChecked(true);
    g->setObjectName(QStringLiteral("edtCadastro"));
    return g;
}

QWidget* JanelaRelatorioPagar::emLinha(QWidget* pai, const QList<QWidget*>& controles)
{
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : controles) {
        c->setParent(w);
        l->addWidget(c);
    }
    l->addStretch();
    return w;
}

