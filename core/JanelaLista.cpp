#include "JanelaLista.h"

#include "ger_uteis.h"

#include <platform/db/Query.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

JanelaLista::JanelaLista(const Contexto& ctx, const QString& chaveForm, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_chaveForm(chaveForm)
{
}

QFrame* JanelaLista::painel(QWidget* pai, const char* nome, vk::ui::Align a)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(f, a);
    return f;
}

QToolButton* JanelaLista::botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    return b;
}

vk::ui::DataGrid* JanelaLista::grade(QWidget* pai, const char* nome, vk::db::Query* q, const QList<vk::ui::DataGrid::Column>& colunas,
                                     const vk::ui::NumberFormat& formato)
{
    auto* g = new vk::ui::DataGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (q) g->setDataSet(q);
    g->setGridColumns(colunas);
    g->dataSetModel().setNumberFormat(formato);
    return g;
}

void JanelaLista::criaPaineis()
{
    pnlPrincipal = painel(this, "pnlPrincipal", vk::ui::Align::Client);
    pnlTolBarTitulo = painel(pnlPrincipal, "pnlTolBarTitulo", vk::ui::Align::Top);
    tolBar = painel(pnlPrincipal, "tolBar", vk::ui::Align::Top);
    tolBar->resize(tolBar->width(), 30);
    tolBar_de_baixo = painel(pnlPrincipal, "tolBar_de_baixo", vk::ui::Align::Bottom);
    tolBar_de_baixo->resize(tolBar_de_baixo->width(), 30);
}

void JanelaLista::criaBarras()
{
    btnFirst = botao(tolBar_de_baixo, "btnFirst");
    btnPrior = botao(tolBar_de_baixo, "btnPrior");
    btnNext = botao(tolBar_de_baixo, "btnNext");
    btnLast = botao(tolBar_de_baixo, "btnLast");
    edtOrdem = new QComboBox(tolBar);
    edtOrdem->setObjectName(QStringLiteral("edtOrdem"));
    edtPesquisa = new vk::ui::DBSearchEdit(tolBar);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));

    auto* corpo = painel(pnlPrincipal, "pnlCorpo", vk::ui::Align::Client);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(4, 4, 4, 4);
    Page = new QTabWidget(corpo);
    Page->setObjectName(QStringLiteral("Page"));
    v->addWidget(Page);
}

QWidget* JanelaLista::aba(const char* nome, const QString& titulo)
{
    auto* w = new QWidget;
    w->setObjectName(QLatin1String(nome));
    Page->addTab(w, titulo);
    return w;
}

void JanelaLista::poeLista(vk::ui::DataGrid* grid, vk::db::Query* query)
{
    m_grade = grid;
    m_query = query;
    auto* vl = new QVBoxLayout(tabLista);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->addWidget(grid);
    edtPesquisa->setGrid(grid);
}

void JanelaLista::ligaLista()
{
    connect(&m_grade->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] { mostraLinha(); });
    connect(edtOrdem, &QComboBox::activated, this, [this](int) {
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->PesquisaOrdem(m_chaveForm, edtOrdem->currentText(), m_query, edtPesquisa, m_campoBusca);
        mostraLinha();
    });
    connect(edtPesquisa, &QLineEdit::returnPressed, this, [this] { m_grade->setFocus(); });
    vk::ui::connectMoveButtons(m_grade, btnFirst, btnPrior, btnNext, btnLast);
}

void JanelaLista::criaCampos(QWidget* aba, QGridLayout* g, const QList<QPair<QString, QString>>& campos, int colunas,
                             const std::function<int(const QString&)>& largura, int linha0)
{
    const int porColuna = (int(campos.size()) + colunas - 1) / colunas;
    for (int i = 0; i < campos.size(); ++i) {
        QString coluna = campos[i].second;
        const bool negrito = coluna.endsWith(QLatin1Char('#'));
        if (negrito) coluna.chop(1);
        auto* e = new QLineEdit(aba);
        e->setObjectName(QStringLiteral("edt") + coluna);
        e->setReadOnly(true);
        e->setMinimumWidth(largura(coluna));
        if (negrito) {
            QFont f = e->font();
            f.setBold(true);
            e->setFont(f);
        }
        auto* l = new QLabel(campos[i].first, aba);
        l->setBuddy(e);
        const int linha = linha0 + i % porColuna, c = (i / porColuna) * 2;
        g->addWidget(l, linha, c);
        g->addWidget(e, linha, c + 1);
        m_campos.append({coluna, e});
    }
}

void JanelaLista::vesteLista(Tger_uteis& u, const QString& titulo, const QString& chaveMenu, int posicaoPesquisa,
                             const QList<vk::ui::DataGrid*>& grades)
{
    u.configuraBotoesSpeedBD(QStringLiteral("Primeiro"), btnFirst, 1, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Anterior"), btnPrior, 2, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Proximo"), btnNext, 3, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Ultimo"), btnLast, 4, tolBar_de_baixo);
    u.Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, titulo);
    u.ConfiguraPesquisaRapida(this, chaveMenu, tolBar, posicaoPesquisa, edtOrdem, edtPesquisa);
    u.CriarMenuRapido(this, chaveMenu);
    listFiltro = findChild<QListWidget*>(QStringLiteral("listFiltro"));
    if (listFiltro)
        connect(listFiltro, &QListWidget::itemChanged, this, [this] {
            if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->AtivaFiltroSql(m_chaveForm, m_query, nullptr, m_grade, listFiltro);
            mostraLinha();
        });
    for (vk::ui::DataGrid* g : grades) u.ConfigColunasGrid(g, QStringLiteral("Load"), m_chaveForm, true);
}

void JanelaLista::preparaLista(Tger_uteis* u, const QString& sql)
{
    vk::ui::realign(this);
    vk::ui::realign(pnlPrincipal);
    Page->setCurrentWidget(tabLista);
    m_query->setSql(sql);
    if (u && edtOrdem->count() > 0) u->PesquisaOrdem(m_chaveForm, edtOrdem->currentText(), m_query, edtPesquisa, m_campoBusca);
    else edtPesquisa->setDataField(QStringLiteral("DATA_EMI"));
    if (u && listFiltro && listFiltro->count() > 0) u->AtivaFiltroSql(m_chaveForm, m_query, nullptr, m_grade, listFiltro);
}

void JanelaLista::releLista(const std::function<bool(const vk::ui::DataSetModel&, int linha)>& eraAtual)
{
    if (m_query->Active()) m_query->Close();
    m_query->Open();
    m_grade->refresh();
    const auto& m = m_grade->dataSetModel();
    for (int r = 0; r < m.rowCount(); ++r)
        if (eraAtual(m, r)) {
            m_grade->setCurrentRecordRow(r);
            break;
        }
    if (m_grade->currentRecordRow() < 0 && m.rowCount() > 0) m_grade->setCurrentRecordRow(0);
    mostraLinha();
}

QVariant JanelaLista::valorAtual(const QString& coluna) const
{
    const int r = m_grade->currentRecordRow();
    const auto& m = m_grade->dataSetModel();
    if (r < 0 || r >= m.rowCount()) return {};
    return m.value(r, coluna);
}

bool JanelaLista::enterAvanca(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    QWidget* w = focusWidget();
    auto* cb = qobject_cast<QComboBox*>(w);
    if (w == edtPesquisa || qobject_cast<QPlainTextEdit*>(w) || (cb && cb->view() && cb->view()->isVisible()) || qobject_cast<vk::ui::DataGrid*>(w))
        return false;
    focusNextChild();
    return true;
}

void JanelaLista::aviso(const QString& texto) const
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else vk::ui::ShowMessage(texto, QStringLiteral("Mensagem"));
}

bool JanelaLista::pergunta(const QString& texto) const
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) return u->Confirma(texto, QStringLiteral("Pergunta"), 12);
    return vk::ui::AskYesNo(texto, QStringLiteral("Pergunta"));
}
