/*
 * The window that asks for the filters, period and model of the agrochemical book and runs the
 * printing. A print goes from leOpcoes, which checks the fields, to imprimeLivro, whose callback
 * moves the progress bar and lets the window handle events; for the Siga model it ends in a
 * critique report or in the temporary file. m_rodando marks a run in progress and m_cancelar asks
 * it to stop, so the buttons, Esc and closing the window all go through these two flags. The week
 * button chains a Siga print, the export of the book file and a move of the period to the
 * following week.
 */
#include "MrgInventarioAgrcotoxicos.h"

#include "ListasReceita.h"
#include "frmReceituarioUpload_v2.h"
#include <reports/stock/TermoAbertura.h>

#include <core/negocio/TabelasIbge.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/ConfigGeral.h>
#include <data/dtmGerencia.h>
#include <platform/db/DbError.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using vk::agro::ModeloLivro;

namespace {

// Creates a date field that shows day, month and year with a pop-up calendar. The object name lets
// the widget be found by name.
QDateEdit* campoData(QWidget* pai, const char* nome)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

QToolButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

// Builds the whole window in code and connects the buttons. The dates are left to FormActivate,
// which needs the stored configuration and runs on the first show.
TMrgInventarioAgrcotoxicos::TMrgInventarioAgrcotoxicos(const Contexto& ctx, TfrmRdp& rdp, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_rdp(rdp)
{
    setObjectName(QStringLiteral("MrgInventarioAgrcotoxicos"));
    setWindowTitle(QString::fromUtf8("Livro registro de inventário de agrotóxicos"));
    resize(820, 600);
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnVoltar = botao(this, "btnVoltar", QStringLiteral("Voltar"));
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("Imprimir"));
    btnTermo = botao(this, "btnTermo", QStringLiteral("Termo de abertura / encerramento"));
    btnMaisSemana = botao(this, "btnMaisSemana", QStringLiteral("Mais 1 Semana"));
    for (QToolButton* b : {btnVoltar, btnImprimir, btnTermo, btnMaisSemana}) barra->addWidget(b);
    barra->addStretch();
    v->addLayout(barra);

    auto* filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    auto* gf = new QFormLayout(filtros);
    chkNome = new QCheckBox(QStringLiteral("Nome do produto"), filtros);
    chkNome->setObjectName(QStringLiteral("chkNome"));
    edtNome = new QLineEdit(filtros);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(60);
    edtNome->setEnabled(false);
    // textEdited fires only for the user's typing, so the setText inside does not call this again.
    // setText sends the cursor to the end, hence the saved position; without it, typing in the
    // middle of a name would jump.
    connect(edtNome, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = edtNome->cursorPosition();
        edtNome->setText(t.toUpper());
        edtNome->setCursorPosition(pos);
    });
    gf->addRow(chkNome, edtNome);
    chkCodigo = new QCheckBox(QString::fromUtf8("Código reduzido"), filtros);
    chkCodigo->setObjectName(QStringLiteral("chkCodigo"));
    auto* faixa = new QHBoxLayout;
    edtCodIni = new QLineEdit(QStringLiteral("0"), filtros);
    edtCodIni->setObjectName(QStringLiteral("edtCodIni"));
    edtCodFin = new QLineEdit(QStringLiteral("0"), filtros);
    edtCodFin->setObjectName(QStringLiteral("edtCodFin"));
    for (QLineEdit* e : {edtCodIni, edtCodFin}) {
        // At most nine digits, so the largest code, 999999999, still fits an int. An empty field
        // is accepted here and read as 0 by leOpcoes.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
        e->setFixedWidth(110);
        e->setEnabled(false);
        faixa->addWidget(e);
    }
    faixa->addStretch();
    gf->addRow(chkCodigo, faixa);
    // The fields follow their check boxes, and they start disabled because the boxes start
    // unticked.
    connect(chkNome, &QCheckBox::toggled, edtNome, &QWidget::setEnabled);
    connect(chkCodigo, &QCheckBox::toggled, edtCodIni, &QWidget::setEnabled);
    connect(chkCodigo, &QCheckBox::toggled, edtCodFin, &QWidget::setEnabled);
    v->addWidget(filtros);

    auto* periodo = new QGroupBox(QString::fromUtf8("Periodo de emissão do relatório"), this);
    auto* gp = new QFormLayout(periodo);
    dtInicio = campoData(periodo, "dtInicio");
    dtFim = campoData(periodo, "dtFim");
    auto* datas = new QHBoxLayout;
    datas->addWidget(dtInicio);
    datas->addWidget(new QLabel(QStringLiteral("a"), periodo));
    datas->addWidget(dtFim);
    datas->addStretch();
    gp->addRow(QStringLiteral("Periodo"), datas);
    dtEmissao = campoData(periodo, "dtEmissao");
    dtEmissao->setMaximumWidth(140);
    gp->addRow(QString::fromUtf8("Data de emissão"), dtEmissao);
    edtPaginaInicial = new QLineEdit(QStringLiteral("2"), periodo);
    edtPaginaInicial->setObjectName(QStringLiteral("edtPaginaInicial"));
    // Allows an empty field and 0 while typing; both are refused later by leOpcoes.
    edtPaginaInicial->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), edtPaginaInicial));
    edtPaginaInicial->setFixedWidth(90);
    gp->addRow(QString::fromUtf8("Página inicial"), edtPaginaInicial);
    v->addWidget(periodo);

    auto* opcoes = new QGroupBox(QStringLiteral("Ordem de listagem / Modelo"), this);
    auto* go = new QFormLayout(opcoes);
    rdOrdemCodigo = new QRadioButton(QString::fromUtf8("Código reduzido"), opcoes);
    rdOrdemCodigo->setObjectName(QStringLiteral("rdOrdemCodigo"));
    rdOrdemNome = new QRadioButton(QStringLiteral("Nome do produto"), opcoes);
    rdOrdemNome->setObjectName(QStringLiteral("rdOrdemNome"));
    // Radio buttons under the same parent exclude each other, so checking this one is enough to
    // define the starting order.
    rdOrdemNome->setChecked(true);
    auto* ordem = new QHBoxLayout;
    ordem->addWidget(rdOrdemCodigo);
    ordem->addWidget(rdOrdemNome);
    ordem->addStretch();
    go->addRow(QStringLiteral("Ordem de listagem"), ordem);
    cmbModelo = new QComboBox(opcoes);
    cmbModelo->setObjectName(QStringLiteral("cmbModelo"));
    // The order of these items must match the values of ModeloLivro, 0 to 3, because leOpcoes
    // casts the index straight to the enum.
    cmbModelo->addItems({QString::fromUtf8("Inventário de agrotóxicos ( modelo 1 )"), QString::fromUtf8("Inventário de agrotóxicos ( modelo 2 )"),
                         QStringLiteral("Totalizador para conferencia"), QString::fromUtf8("Invetário Upload SIG@")});
    go->addRow(QStringLiteral("Modelo"), cmbModelo);
    chkUmPorPagina = new QCheckBox(QString::fromUtf8("Imprimir 1 produto por página"), opcoes);
    chkUmPorPagina->setObjectName(QStringLiteral("chkUmPorPagina"));
    chkUmPorPagina->setChecked(true);
    chkSomenteMovimento = new QCheckBox(QStringLiteral("Imprimir somente produtos com movimento"), opcoes);
    chkSomenteMovimento->setObjectName(QStringLiteral("chkSomenteMovimento"));
    go->addRow(QString(), chkUmPorPagina);
    go->addRow(QString(), chkSomenteMovimento);
    v->addWidget(opcoes);

    auto* rodape = new QHBoxLayout;
    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setValue(0);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Enabled only while a print is running.
    btnCancelar->setEnabled(false);
    rodape->addWidget(progresso, 1);
    rodape->addWidget(btnCancelar);
    v->addLayout(rodape);
    v->addStretch();

    // Goes through reject, so during a run this button cancels the print instead of closing the
    // window.
    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnImprimir, &QToolButton::clicked, this, &TMrgInventarioAgrcotoxicos::btnImprimirClick);
    connect(btnTermo, &QToolButton::clicked, this, &TMrgInventarioAgrcotoxicos::btnTermoClick);
    connect(btnMaisSemana, &QToolButton::clicked, this, &TMrgInventarioAgrcotoxicos::btnMaisSemanaClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TMrgInventarioAgrcotoxicos::btnCancelarClick);
}

QString TMrgInventarioAgrcotoxicos::arquivoTemporario() { return vk::os::localPath(vk::agro::kArquivoLivroTemporario); }

void TMrgInventarioAgrcotoxicos::showEvent(QShowEvent* e)
{
    // Every show calls FormActivate, which does its work only the first time, so hiding and
    // showing the window again keeps what the user typed.
    QDialog::showEvent(e);
    FormActivate();
}

// Proposes the period on the first show. With a valid last date stored, the period is the seven
// days after it: a last day of 10 gives 11 to 17. With no first date or no readable last date, it
// runs from seven days ago to today. The first date is only tested for being present.
void TMrgInventarioAgrcotoxicos::FormActivate()
{
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    m_gravaAutomatico = false;
    const QDate hoje = QDate::currentDate();
    ConfigGeralStore& s = m_ctx.configuracao();
    const QString env1 = s.Busca_Valor_Referencia(QStringLiteral("rec_data_env1"));
    const QDate env2 = QDate::fromString(s.Busca_Valor_Referencia(QStringLiteral("rec_data_env2")), QStringLiteral("dd/MM/yyyy"));
    if (env1.trimmed().isEmpty() || !env2.isValid()) {
        dtInicio->setDate(hoje.addDays(-7));
        dtFim->setDate(hoje);
    } else {
        dtInicio->setDate(env2.addDays(1));
        dtFim->setDate(env2.addDays(7));
    }
    dtEmissao->setDate(hoje);
}

// Enter moves to the next field instead of pressing a default button. Esc during a run only asks
// for the stop; otherwise it falls to QDialog, which closes the window through reject.
void TMrgInventarioAgrcotoxicos::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_Escape && m_rodando) {
        m_cancelar = true;
        return;
    }
    QDialog::keyPressEvent(e);
}

// While printing, the window must stay open: imprimeLivro is still running further down the call
// stack and its callback uses this object's widgets. The request is noted, and the user closes the
// window again once the run has ended.
void TMrgInventarioAgrcotoxicos::reject()
{
    if (m_rodando) {
        m_cancelar = true;
        return;
    }
    QDialog::reject();
}

// Copies the fields into o and checks them in order. The first bad value shows a message, takes
// the focus and returns false, leaving o partly filled, so callers must drop it. Equal start and
// end dates are accepted as a one-day period.
bool TMrgInventarioAgrcotoxicos::leOpcoes(vk::agro::OpcoesLivro& o)
{
    o.filtro.inicio = dtInicio->date();
    o.filtro.fim = dtFim->date();
    if (o.filtro.fim < o.filtro.inicio) {
        vk::ui::ShowMessage(QString::fromUtf8("A data final do período é anterior à inicial."), QStringLiteral("Aviso"));
        dtFim->setFocus();
        return false;
    }
    o.filtro.porNome = chkNome->isChecked();
    // The name and codes are read even when their boxes are unticked; porNome and porCodigo travel
    // with them to tell whether they count.
    o.filtro.nome = edtNome->text().trimmed().toUpper();
    o.filtro.porCodigo = chkCodigo->isChecked();
    bool ok1 = true, ok2 = true;
    // An empty field counts as 0 and leaves ok1 true, because toInt would report a failure on
    // empty text.
    o.filtro.codigoIni = edtCodIni->text().trimmed().isEmpty() ? 0 : edtCodIni->text().trimmed().toInt(&ok1);
    o.filtro.codigoFin = edtCodFin->text().trimmed().isEmpty() ? 0 : edtCodFin->text().trimmed().toInt(&ok2);
    // Bad codes matter only when the code filter is on, so a leftover value in a disabled field
    // does not block the print.
    if (o.filtro.porCodigo && (!ok1 || !ok2 || o.filtro.codigoIni < 0 || o.filtro.codigoFin < 0)) {
        vk::ui::ShowMessage(QString::fromUtf8("Código reduzido inválido."), QStringLiteral("Aviso"));
        edtCodIni->setFocus();
        return false;
    }
    bool okPag = true;
    // Unlike the codes, an empty page has no default: toInt fails and the message below appears.
    // Page 0 is refused as well.
    o.paginaInicial = edtPaginaInicial->text().trimmed().toInt(&okPag);
    if (!okPag || o.paginaInicial < 1) {
        vk::ui::ShowMessage(QString::fromUtf8("Página inicial inválida."), QStringLiteral("Aviso"));
        edtPaginaInicial->setFocus();
        return false;
    }
    o.filtro.ordemNome = rdOrdemNome->isChecked();
    o.modelo = ModeloLivro(cmbModelo->currentIndex());
    o.umPorPagina = chkUmPorPagina->isChecked();
    o.somenteMovimento = chkSomenteMovimento->isChecked();
    o.emissao = dtEmissao->date();
    return true;
}

// Runs one print from start to end. The Siga model goes on to either the critique report or the
// temporary file; the other models finish with the printout.
void TMrgInventarioAgrcotoxicos::btnImprimirClick()
{
    // The callback below processes events during the print, so a second click can arrive in the
    // middle of a run and has to be ignored.
    if (m_rodando) return;
    vk::agro::OpcoesLivro o;
    if (!leOpcoes(o)) return;
    // Only brings the check boxes into line with what is printed. The options were already read,
    // and imprimeLivro forces the same two for this model.
    if (o.modelo == ModeloLivro::Siga) {
        chkUmPorPagina->setChecked(true);
        chkSomenteMovimento->setChecked(true);
    }
    QMap<int, QString> unidades;
    // If no functions form is in use the map stays empty, and the book prints without package unit
    // names.
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) unidades = vk::agro::nomesDaLista(*f, QStringLiteral("REC_UNIDADE_E"));
    const vk::agro::BuscaIbge ibge = [](const QString& c, const QString& uf, const QString& cep) {
        // Without the IBGE tables the city code is given as "0" instead of failing the run.
        return tabelasIbge ? tabelasIbge->BuscaCidade_IBGE(c, uf, cep) : QStringLiteral("0");
    };
    // Set before the call because the callback and reject depend on it. Clearing m_cancelar
    // matters too: a stop left over from the previous run would end this one at its first product.
    m_rodando = true;
    m_cancelar = false;
    btnCancelar->setEnabled(true);
    vk::agro::ResultadoLivro r;
    try {
        r = vk::agro::imprimeLivro(m_ctx, m_rdp, o, vk::agro::cnpjDaEmpresa(m_ctx), unidades, ibge, [this](int passo, int total) {
            // The maximum is kept at 1 or more, since a bar with a range of 0 to 0 turns into a
            // busy indicator.
            progresso->setMaximum(qMax(1, total));
            progresso->setValue(passo);
            // Lets the clicks and keys waiting in the queue be handled now, so a Cancel pressed
            // during one product is seen by the return below and stops the run before the next.
            QApplication::processEvents();
            return !m_cancelar;
        });
    } catch (const vk::db::DbError& e) {
        // The window has to be released here as well: with m_rodando left true, later prints would
        // be ignored and the window would refuse to close.
        m_rodando = false;
        btnCancelar->setEnabled(false);
        progresso->setValue(0);
        vk::ui::ShowMessage(textoParaUsuario(e), QStringLiteral("Aviso"));
        return;
    }
    m_rodando = false;
    btnCancelar->setEnabled(false);
    progresso->setValue(0);
    if (r.cancelado || o.modelo != ModeloLivro::Siga) return;
    // Any critique takes the place of the file: the list is printed for the user to correct, and
    // nothing is written.
    if (!r.criticas.isEmpty()) {
        vk::agro::imprimeCriticas(m_rdp, r.criticas, o.emissao);
        return;
    }
    // The week button sets m_gravaAutomatico, which skips the question; a plain print asks first.
    if (!m_gravaAutomatico
        && !vk::ui::AskYesNo(QString::fromUtf8("Deseja gravar arquivo temporário do Livro para upload do SIG@ ?"), QStringLiteral("Pergunta")))
        return;
    const QString arquivo = arquivoTemporario();
    // Creates the folder when it is missing, so the first write on a machine does not fail for
    // that reason.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QString erro;
    if (!vk::agro::gravaArquivoWindows1252(arquivo, r.linhasTemporario, &erro)) {
        vk::ui::ShowMessage(erro, QStringLiteral("Aviso"));
        return;
    }
    vk::ui::ShowMessage(QStringLiteral("Arquivo gravado com sucesso"), QStringLiteral("Mensagem"));
}

// Opens the opening and closing terms with this book's title already filled in. When rodaTermo is
// set it receives the window instead, and no modal loop is started here.
void TMrgInventarioAgrcotoxicos::btnTermoClick()
{
    TfrmTermoAbe termo(m_ctx, m_rdp, this);
    termo.lblNome->setText(QString::fromUtf8("LIVRO REGISTRO DE INVENTÁRIO DE AGROTÓXICOS"));
    termo.cobre(*this);
    if (rodaTermo) rodaTermo(termo);
    else vk::ui::execModal(termo);
}

void TMrgInventarioAgrcotoxicos::btnMaisSemanaClick()
{
    // Checked here too, because otherwise a click during a run would skip the print but still
    // export and move the dates.
    if (m_rodando) return;
    m_gravaAutomatico = true; // stays set until the window closes
    // Selects Siga before the print, since btnImprimirClick reads the model from the combo.
    cmbModelo->setCurrentIndex(int(ModeloLivro::Siga));
    btnImprimirClick();
    // When exportaLivroSiga is set it replaces the upload window altogether.
    if (exportaLivroSiga) {
        exportaLivroSiga(m_ctx, this);
    } else {
        // The upload window over this one, on its book tab: the book file from the temporary file.
        TfrmReceituarioUpload_v2 upload(m_ctx, this);
        // Placed exactly over this window: the local origin is turned into screen coordinates
        // because the upload is a window of its own.
        upload.setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
        upload.FormActivate();
        upload.page->setCurrentIndex(1);
        upload.show();
        upload.pageChange();
        // Called directly, without a click from the user. The upload window is a local object, so
        // it disappears as soon as this block ends.
        upload.btnExportLivroClick();
    }
    // Moved only after the export, so the print and the file cover the period that was on screen.
    // A period of 11 to 17 becomes 18 to 24, ready for the next click.
    dtInicio->setDate(dtInicio->date().addDays(7));
    dtFim->setDate(dtFim->date().addDays(7));
}
