#include "frmReceituarioConfig_v2.h"

#include "agro/rules/Receituario.h"

#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/Align.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using vk::ui::Align;

namespace {

QFrame* painel(QWidget* pai, const char* nome, Align a)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(p, a);
    return p;
}

QToolButton* botao(QWidget* pai, const char* nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

const QStringList kModelos = {QStringLiteral("01 - Modelo customizado 1 ( Padrao Crea )"),
                              QStringLiteral("02 - Modelo customizado 2 ( Padrao Crea - Antigo )")};

} // namespace

TfrmReceituarioConfig_v2::TfrmReceituarioConfig_v2(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmReceituarioConfig_v2"));
    setWindowTitle(QString::fromUtf8("Configurações de receitas"));
    resize(900, 600);
    pnlPrincipal = painel(this, "pnlPrincipal", Align::Client);
    pnlTolBarTitulo = painel(pnlPrincipal, "pnlTolBarTitulo", Align::Top);
    tolBar = painel(pnlPrincipal, "tolBar", Align::Top);
    tolBar->resize(tolBar->width(), 30);
    tolBar_de_baixo = painel(pnlPrincipal, "tolBar_de_baixo", Align::Bottom);
    tolBar_de_baixo->resize(tolBar_de_baixo->width(), 30);
    pnlDados = painel(pnlPrincipal, "pnlDados", Align::Client);
    btnVoltar = botao(tolBar, "btnVoltar");
    btnEditar = botao(tolBar, "btnEditar");
    btnSalvar = botao(tolBar, "btnSalvar");
    btnCancelar = botao(tolBar, "btnCancelar");

    auto* g = new QGridLayout(pnlDados);
    g->setContentsMargins(20, 16, 20, 16);
    int linha = 0;
    auto edit = [&](const char* nome, const QString& legenda, int largura, int maximo) {
        auto* e = new QLineEdit(pnlDados);
        e->setObjectName(QLatin1String(nome));
        e->setFixedWidth(largura);
        e->setMaxLength(maximo);
        auto* l = new QLabel(legenda, pnlDados);
        l->setBuddy(e);
        g->addWidget(l, linha, 0);
        g->addWidget(e, linha, 1, Qt::AlignLeft);
        ++linha;
        return e;
    };
    auto inteiro = [&](const char* nome, const QString& legenda) {
        QLineEdit* e = edit(nome, legenda, 120, 9);
        // Digits only: a sign, a separator or a letter never reaches the number.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
        return e;
    };
    edtNroItens = inteiro("edtNroItens", QString::fromUtf8("Número de itens disponíveis na receita"));
    edtSerieArt = edit("edtSerieArt", QString::fromUtf8("Vinculado a TRT Nº"), 220, 20);
    edtArtIni = inteiro("edtArtIni", QStringLiteral("Receita inicial"));
    edtArtFin = inteiro("edtArtFin", QStringLiteral("Receita final"));
    edtArtAtual = inteiro("edtArtAtual", QString::fromUtf8("Próximo número de receita"));
    edtRegSaa = edit("edtRegSaa", QStringLiteral("Registro do SEAPI"), 300, 30);
    edtSerieArt2 = edit("edtSerieArt2", QString::fromUtf8("Nº da série"), 120, 10);
    cmbModelo = new QComboBox(pnlDados);
    cmbModelo->setObjectName(QStringLiteral("cmbModelo"));
    cmbModelo->setEditable(true);
    cmbModelo->addItems(kModelos);
    cmbModelo->setFixedWidth(420);
    g->addWidget(new QLabel(QStringLiteral("Modelo"), pnlDados), linha, 0);
    g->addWidget(cmbModelo, linha++, 1, Qt::AlignLeft);
    edtLogo = edit("edtLogo", QStringLiteral("Logo Marca"), 520, 100);
    btnPathSiga = botao(pnlDados, "btnPathSiga");
    btnPathSiga->setText(QStringLiteral("..."));
    g->addWidget(btnPathSiga, linha - 1, 2, Qt::AlignLeft);
    edtPathSiga_rec = new QPlainTextEdit(pnlDados);
    edtPathSiga_rec->setObjectName(QStringLiteral("edtPathSiga_rec"));
    edtPathSiga_rec->setFixedSize(520, 48);
    edtPathSiga_rec->setTabChangesFocus(true);
    g->addWidget(new QLabel(QStringLiteral("Endereço para gravar aruivos de Upload SIG@"), pnlDados), linha, 0);
    g->addWidget(edtPathSiga_rec, linha++, 1, Qt::AlignLeft);
    chkDoisDiagnosticos = new QCheckBox(QString::fromUtf8("Imprimir o produto com os 2 diagnósticos"), pnlDados);
    chkDoisDiagnosticos->setObjectName(QStringLiteral("chkDoisDiagnosticos"));
    g->addWidget(chkDoisDiagnosticos, linha++, 1);
    edtTextArtTrt = edit("edtTextArtTrt", QStringLiteral("Descrição ART / TRT"), 220, 50);
    g->setColumnStretch(3, 1);
    g->setRowStretch(linha, 1);

    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnEditar, &QToolButton::clicked, this, &TfrmReceituarioConfig_v2::btnEditarClick);
    connect(btnSalvar, &QToolButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmReceituarioConfig_v2::btnCancelarClick);
    connect(btnPathSiga, &QToolButton::clicked, this, &TfrmReceituarioConfig_v2::btnPathSigaClick);
    carrega();
    habilita(1);
}

void TfrmReceituarioConfig_v2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
        const QString dica = QString::fromUtf8("configuração");
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Editar"), dica, btnEditar, 2, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Salvar"), dica, btnSalvar, 3, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Cancelar"), dica, btnCancelar, 4, tolBar, 0);
        u->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QString::fromUtf8("Configuração de receitas"));
        u->configuraImagemSpeed(btnPathSiga, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar logo"));
    }
    vk::ui::realign(pnlPrincipal);
    habilita(m_modo);
}

void TfrmReceituarioConfig_v2::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmReceituarioConfig_v2::carrega()
{
    const vk::agro::ConfigReceita c = vk::agro::leConfigReceita(m_ctx.modAplicativo());
    auto numero = [](int n) { return QString::number(n); };
    edtNroItens->setText(numero(c.nroItens));
    edtSerieArt->setText(c.serieArt);
    edtArtIni->setText(numero(c.artIni));
    edtArtFin->setText(numero(c.artFin));
    edtArtAtual->setText(numero(c.artAtual));
    edtRegSaa->setText(c.regSaa);
    edtSerieArt2->setText(c.serieArt2);
    const int i = c.modeloRec.isEmpty() ? -1 : cmbModelo->findText(c.modeloRec, Qt::MatchStartsWith);
    if (i >= 0) cmbModelo->setCurrentIndex(i);
    else cmbModelo->setEditText(c.modeloRec);
    edtLogo->setText(c.logoRec);
    const vk::agro::AjustesReceita a = vk::agro::leAjustesReceita(m_ctx);
    edtPathSiga_rec->setPlainText(a.pastaSiga);
    chkDoisDiagnosticos->setChecked(a.doisDiagnosticos);
    edtTextArtTrt->setText(a.textoArtTrt);
}

void TfrmReceituarioConfig_v2::habilita(int modo)
{
    m_modo = modo;
    const bool edita = modo == 2;
    for (QLineEdit* e : {edtNroItens, edtSerieArt, edtArtIni, edtArtFin, edtArtAtual, edtRegSaa, edtSerieArt2, edtLogo, edtTextArtTrt})
        e->setReadOnly(!edita);
    edtPathSiga_rec->setReadOnly(!edita);
    cmbModelo->setEnabled(edita);
    btnPathSiga->setEnabled(edita);
    chkDoisDiagnosticos->setEnabled(edita);
    tolBar_de_baixo->setVisible(!edita);
    btnEditar->setEnabled(!edita);
    btnVoltar->setEnabled(!edita);
    btnSalvar->setEnabled(edita);
    btnCancelar->setEnabled(edita);
    if (edita) edtNroItens->setFocus();
}

void TfrmReceituarioConfig_v2::btnEditarClick()
{
    habilita(2);
}

bool TfrmReceituarioConfig_v2::btnSalvarClick()
{
    if (m_modo != 2) return false;
    vk::agro::ConfigReceita c;
    c.nroItens = edtNroItens->text().toInt();
    c.serieArt = edtSerieArt->text();
    c.artIni = edtArtIni->text().toInt();
    c.artFin = edtArtFin->text().toInt();
    c.artAtual = edtArtAtual->text().toInt();
    c.regSaa = edtRegSaa->text();
    c.serieArt2 = edtSerieArt2->text();
    c.modeloRec = vk::agro::modeloDoTexto(cmbModelo->currentText());
    c.logoRec = edtLogo->text();
    vk::agro::AjustesReceita a;
    a.pastaSiga = edtPathSiga_rec->toPlainText();
    a.doisDiagnosticos = chkDoisDiagnosticos->isChecked();
    a.textoArtTrt = edtTextArtTrt->text();
    const vk::Gravacao g = vk::agro::gravaConfigReceita(m_ctx, c, a);
    if (!g) {
        // The form keeps what was typed.
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return false;
    }
    habilita(1);
    return true;
}

void TfrmReceituarioConfig_v2::btnCancelarClick()
{
    carrega();
    habilita(1);
}

void TfrmReceituarioConfig_v2::btnPathSigaClick()
{
    if (m_modo != 2) return;
    const QString arquivo = escolheLogo ? escolheLogo(this)
                                        : QFileDialog::getOpenFileName(this, QStringLiteral("Logo Marca"), QString(),
                                                                       QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.png);;Todos (*.*)"));
    if (!arquivo.isEmpty()) edtLogo->setText(arquivo);
}
