#include "JanelaRelatorio.h"

#include "MoldeRelatorio.h"

#include <core/ger_uteis.h>
#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using vk::ui::Align;

namespace {

QToolButton* botao(QWidget* pai, const char* nome, const QString& rotulo, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(rotulo);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

} // namespace

JanelaRelatorio::JanelaRelatorio(const Contexto& ctx, TfrmRdp& rdp, const QString& nomeForm, const QString& legenda, bool comExcel,
                                 QWidget* parent, Vestido vestido, const QString& titulo)
    : QDialog(parent), m_ctx(ctx), m_rdp(rdp), m_vestido(vestido), m_nomeForm(nomeForm), m_titulo(titulo.isEmpty() ? legenda : titulo)
{
    setObjectName(nomeForm);
    setWindowTitle(legenda);
    porcento = new QProgressBar(this);
    porcento->setObjectName(QStringLiteral("porcento"));
    porcento->setMaximum(500);
    porcento->setValue(0);
    if (vestido == Vestido::Ferramentas) {
        auto* principal = new QVBoxLayout(this);
        auto* ferramentas = new QHBoxLayout;
        auto poe = [&](const char* nome, const QString& rotulo, const QString& dica, const QKeySequence& atalho) {
            QToolButton* b = botao(this, nome, rotulo, dica);
            b->setShortcut(atalho);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            ferramentas->addWidget(b);
            return b;
        };
        btnImprimir = poe("btnImprimir", QStringLiteral("&Imprimir"), QString::fromUtf8("Imprimir Relatório"), QKeySequence(Qt::Key_F5));
        if (comExcel)
            btnExcel = poe("btnExcel", QStringLiteral("E&xcel"), QStringLiteral("Gerar Arquivo Excel"), QKeySequence(Qt::Key_F6));
        btnSair = poe("BtnSair", QStringLiteral("&Sair"), QStringLiteral("Fechar Janela"), QKeySequence(Qt::Key_Escape));
        ferramentas->addStretch();
        principal->addLayout(ferramentas);
        corpo = new QVBoxLayout;
        principal->addLayout(corpo, 1);
        principal->addWidget(porcento);
    } else if (vestido == Vestido::Classico) {
        auto* principal = new QVBoxLayout(this);
        auto* painel = new QFrame(this);
        painel->setObjectName(QStringLiteral("Panel1"));
        painel->setFixedHeight(48);
        auto* barra = new QHBoxLayout(painel);
        btnSair = botao(painel, "btnSair", QStringLiteral("&Sair"), QStringLiteral("Fechar Janela"));
        btnImprimir = botao(painel, "btnImprimir", QStringLiteral("&Imprimir"), QString::fromUtf8("Imprimir Relatório"));
        for (QToolButton* b : {btnSair, btnImprimir}) {
            b->setFixedSize(64, 40);
            barra->addWidget(b);
        }
        barra->addWidget(porcento, 1);
        principal->addWidget(painel);
        corpo = new QVBoxLayout;
        principal->addLayout(corpo, 1);
    } else {
        pnlPrincipal = new QFrame(this);
        pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
        vk::ui::setAlign(pnlPrincipal, Align::Client);
        pnlTolBarTitulo = new QFrame(pnlPrincipal);
        pnlTolBarTitulo->setObjectName(QStringLiteral("pnlTolBarTitulo"));
        vk::ui::setAlign(pnlTolBarTitulo, Align::Top);
        tolBar = new QFrame(pnlPrincipal);
        tolBar->setObjectName(QStringLiteral("tolBar"));
        tolBar->resize(tolBar->width(), 30);
        vk::ui::setAlign(tolBar, Align::Top);
        btnSair = botao(tolBar, "btnVoltar", QStringLiteral("Voltar"), QStringLiteral("Fechar a Janela"));
        btnImprimir = botao(tolBar, "btnImprimir", QStringLiteral("Imprimir"), QString::fromUtf8("Imprimir Relatório"));
        if (comExcel)
            btnExcel = botao(tolBar, "btnExcel", QStringLiteral("Excel"), QStringLiteral("Gerar Arquivo Excel"));
        porcento->setParent(tolBar);
        porcento->setGeometry(400, 4, 300, 22);
        auto* area = new QFrame(pnlPrincipal);
        area->setObjectName(QStringLiteral("pnlCorpo"));
        vk::ui::setAlign(area, Align::Client);
        corpo = new QVBoxLayout(area);
    }
    connect(btnImprimir, &QToolButton::clicked, this, &JanelaRelatorio::btnImprimirClick);
    if (btnExcel)
        connect(btnExcel, &QToolButton::clicked, this, &JanelaRelatorio::btnExcelClick);
    // While a run goes on the close button stops it instead.
    connect(btnSair, &QToolButton::clicked, this, [this] {
        if (m_rodando)
            m_cancelar = true;
        else
            accept();
    });
}

void JanelaRelatorio::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_vestido == Vestido::Classico) {
        padroes();
        return;
    }
    if (!m_primeiraAtivacao)
        return;
    m_primeiraAtivacao = false;
    if (m_vestido == Vestido::Vestido)
        vesteNaPrimeiraAtivacao();
    padroes();
}

void JanelaRelatorio::vesteNaPrimeiraAtivacao()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u)
        return;
    u->configuraBotoesSpeed(QStringLiteral("VOLTAR"), QString(), btnSair, 1, tolBar, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    u->configuraBotoesSpeed(QStringLiteral("IMPRIMIR"), QString::fromUtf8("relatório"), btnImprimir, 2, tolBar, 0);
    if (btnExcel)
        u->configuraBotoesSpeed(QStringLiteral("EXCEL"), QStringLiteral("Gerar Arquivo Excel"), btnExcel, 3, tolBar, 0);
    u->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, m_titulo);
    u->CriarMenuRapido(this, m_nomeForm);
    vk::ui::realign(pnlPrincipal);
}

void JanelaRelatorio::roda(bool planilha)
{
    if (m_rodando)
        return;
    m_rodando = true;
    m_cancelar = false;
    m_previa = false;
    btnImprimir->setEnabled(false);
    if (btnExcel)
        btnExcel->setEnabled(false);
    try {
        executa(planilha);
    } catch (const vk::relatorios::RelatorioCancelado&) {
        // The frame dropped the text report and the sheet; the window keeps its choices.
    } catch (const std::exception& e) {
        // The engine's text goes to the log, never to the user.
        qWarning().noquote() << "relatório" << objectName() << QString::fromUtf8(e.what());
        avisa(QString::fromUtf8("Não foi possível ler os dados do relatório. Tente novamente; se repetir, chame o suporte."));
    }
    porcento->setValue(0);
    btnImprimir->setEnabled(true);
    if (btnExcel)
        btnExcel->setEnabled(true);
    m_rodando = false;
    // A classic window sets its defaults again on its return from the preview.
    if (m_vestido == Vestido::Classico && m_previa)
        padroes();
}

void JanelaRelatorio::preparaMolde(vk::relatorios::Molde& m)
{
    m.cancelar = &m_cancelar;
    m.previaMostrada = &m_previa;
}

void JanelaRelatorio::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && m_rodando) {
        m_cancelar = true;
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget* f = focusWidget();
        const bool memo = qobject_cast<QPlainTextEdit*>(f) || qobject_cast<QTextEdit*>(f);
        auto* combo = qobject_cast<QComboBox*>(f);
        const bool listaAberta = combo && combo->view() && combo->view()->isVisible();
        if (!memo && !listaAberta) {
            focusNextChild();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void JanelaRelatorio::closeEvent(QCloseEvent* e)
{
    if (m_rodando) {
        m_cancelar = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void JanelaRelatorio::reject()
{
    // Escape stops a run; it closes the window only when none goes on.
    if (m_rodando) {
        m_cancelar = true;
        return;
    }
    QDialog::reject();
}

void JanelaRelatorio::avisa(const QString& texto)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->Confirma(texto, QStringLiteral("Aviso"), 3);
}

QCheckBox* JanelaRelatorio::filtro(QWidget* pai, const char* nome, const QString& legenda, const QList<QWidget*>& campos, bool foca)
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

QCheckBox* JanelaRelatorio::filtroDepartamentos(QWidget* pai, QLabel* rotulo)
{
    rotulo->setObjectName(QStringLiteral("lblDep"));
    return filtroMultiplo(pai, "chkDepartamento", QStringLiteral("Departamento"), QStringLiteral("Departamento_MULTI"),
                          {QStringLiteral("cod_dep"), QStringLiteral("m.dep_mer")}, rotulo, m_departamentos);
}

QCheckBox* JanelaRelatorio::filtroMultiplo(QWidget* pai, const char* nome, const QString& legenda, const QString& tipo,
                                           const QStringList& colunas, QLabel* rotulo, QList<int>& codigos)
{
    auto* c = new QCheckBox(legenda, pai);
    c->setObjectName(QLatin1String(nome));
    const bool departamentos = tipo == QLatin1String("Departamento_MULTI");
    connect(c, &QCheckBox::clicked, this, [this, c, rotulo, tipo, colunas, departamentos, &codigos](bool marcado) {
        codigos.clear();
        rotulo->clear();
        if (!marcado)
            return;
        Tger_uteis* u = m_ctx.dialogosEmUso();
        const QString r = u ? u->Busca_dados_padrao_Multi({tipo}, colunas) : QStringLiteral("0");
        codigos = r == QLatin1String("0") ? QList<int>() : vk::relatorios::codigosDaSelecao(r);
        if (codigos.isEmpty()) {
            c->setChecked(false);
            return;
        }
        rotulo->setText(departamentos ? u->NomesDep : u->NomesFor);
    });
    return c;
}

QToolButton* JanelaRelatorio::botaoBusca(QWidget* pai, const char* nome, const QString& dica, const QString& tipo,
                                          std::function<void(int codigo)> escolhido)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->configuraImagemSpeed(b, QStringLiteral("ico-search.bmp"), dica);
    connect(b, &QToolButton::clicked, this, [this, tipo, escolhido] {
        Tger_uteis* u = m_ctx.dialogosEmUso();
        if (!u) return;
        const int codigo = u->Busca_dados_padrao({tipo}).toInt();
        if (codigo > 0) escolhido(codigo);
    });
    return b;
}

QLineEdit* JanelaRelatorio::edita(QWidget* pai, const char* nome, int largura, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setFixedWidth(largura);
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

QRadioButton* JanelaRelatorio::opcao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* r = new QRadioButton(legenda, pai);
    r->setObjectName(QLatin1String(nome));
    return r;
}

QGroupBox* JanelaRelatorio::grupo(QWidget* pai, const QString& titulo, const QList<QRadioButton*>& opcoes)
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

QGroupBox* JanelaRelatorio::grupoEmLinha(QWidget* pai, const QList<QRadioButton*>& opcoes)
{
    auto* g = grupo(pai, QString(), opcoes);
    delete g->layout();
    auto* l = new QHBoxLayout(g);
    for (QRadioButton* r : opcoes)
        l->addWidget(r);
    return g;
}

QWidget* JanelaRelatorio::emLinha(QWidget* pai, const QList<QWidget*>& controles)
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

QComboBox* JanelaRelatorio::lista(QWidget* pai, const char* nome, const QList<QPair<QVariant, QString>>& itens, int largura)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setMinimumWidth(largura);
    for (const auto& [codigo, nomeItem] : itens)
        c->addItem(nomeItem, codigo);
    c->setCurrentIndex(-1);
    return c;
}

void JanelaRelatorio::maiusculas(QLineEdit* e)
{
    connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

QList<QPair<QVariant, QString>> JanelaRelatorio::itens(vk::db::Database& db, const QString& sql)
{
    QList<QPair<QVariant, QString>> r;
    vk::db::Query q(db, sql, {});
    for (q.Open(); !q.Eof(); q.Next())
        r.append({q.Fields(0).value(), q.Fields(q.FieldCount() > 1 ? 1 : 0).AsString()});
    return r;
}

void JanelaRelatorio::recarrega(QComboBox* c, const QList<QPair<QVariant, QString>>& lista)
{
    const QVariant atual = c->currentIndex() >= 0 ? c->currentData() : QVariant();
    c->clear();
    for (const auto& [codigo, nome] : lista)
        c->addItem(nome, codigo);
    c->setCurrentIndex(atual.isValid() ? c->findData(atual) : -1);
}
