/*
 * Enters one new title to pay, splits it into parcels and records it. Work goes in two stages that
 * AtivaPainel switches: the header is filled in first, then GeraParcelasClick checks it and puts
 * the computed parcels into tblParcelas, where the grid shows them. btnConfirmaClick reads the
 * header and the parcels again, has their sum compared with the title's value and hands everything
 * to gravaTitulo. Nothing is written before that call, so cancelling merely clears the fields.
 * zeraDados brings the window back to its defaults between titles.
 */
#include "frmPagarGerarTitulos.h"

#include "CamposPagar.h"

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/ui/ItemGrid.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

using namespace vk::pagar;

TfrmPagarGerarTitulos::TfrmPagarGerarTitulos(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmPagarGerarTitulos"));
    setWindowTitle(QStringLiteral("Gerar títulos a pagar"));
    resize(1100, 640);
    // The widgets must exist before zeraDados and AtivaPainel touch them.
    montaJanela();
    zeraDados();
    // zeraDados does not set the first due date, so its starting value comes from here; the 30
    // days match the default period.
    edt1Venc->setDate(QDate::currentDate().addDays(30));
    AtivaPainel(false, false);
    // The chart panel only with the general cash book.
    pnlCaixaGeral->setVisible(TextoParaBooleano(config(QStringLiteral("chk4CaixaGeral"))));
}

TfrmPagarGerarTitulos::~TfrmPagarGerarTitulos() = default;

TfrmFuncoesAplicativo& TfrmPagarGerarTitulos::funcoes() const { return *m_ctx.funcoesEmUso(); }

// Reads the setting anew on each call, so a changed setting is seen without reopening the window.
QString TfrmPagarGerarTitulos::config(const QString& chave) const { return funcoes().Busca_Valor_Referencia(chave); }

void TfrmPagarGerarTitulos::montaJanela()
{
    auto* barra = new QFrame(this);
    barra->setObjectName(QStringLiteral("tolBar"));
    barra->setGeometry(0, 0, 1100, 40);
    auto ferramenta = [&](const char* nome, const QString& texto, int x, const QString& dica = {}) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setGeometry(x, 6, 110, 28);
        return b;
    };
    btnIncluir = ferramenta("btnIncluir", QStringLiteral("Incluir "), 8);
    btnCancela = ferramenta("btnCancela", QStringLiteral("Cancelar"), 124);
    btnSair = ferramenta("btnSair", QStringLiteral("Sair"), 980, QStringLiteral("Fechar Janela"));
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmPagarGerarTitulos::btnIncluirClick);
    connect(btnCancela, &QToolButton::clicked, this, &TfrmPagarGerarTitulos::btnCancelaClick);
    connect(btnSair, &QToolButton::clicked, this, &TfrmPagarGerarTitulos::btnSairClick);

    PainelTitulo = new QFrame(this);
    PainelTitulo->setObjectName(QStringLiteral("PainelTitulo"));
    PainelTitulo->setGeometry(0, 44, 1100, 300);
    QWidget* t = PainelTitulo;
    rotulo(t, QStringLiteral("Cadastro de contas"), 12, 6, 155);
    edtCadastro = caixaBeneficiario(t, "edtCadastro", 170, 6, 380);
    lblOrigem = rotulo(t, QString(), 570, 6, 420);
    lblOrigem->setObjectName(QStringLiteral("lblOrigem"));
    connect(edtCadastro, &QComboBox::activated, this, &TfrmPagarGerarTitulos::edtCadastroClick);
    connect(edtCadastro->lineEdit(), &QLineEdit::editingFinished, this, &TfrmPagarGerarTitulos::edtCadastroClick);

    rotulo(t, QStringLiteral("Observação"), 12, 36);
    edtObs = campoTexto(t, "edtObs", 170, 36, 380, 50);
    rotulo(t, QStringLiteral("Nº do título"), 570, 36, 100);
    edtTit = campoTexto(t, "edtTit", 680, 36, 180, 20);
    // setText sends the cursor to the end, so its position is saved and put back; otherwise typing
    // in the middle of the number would jump. textEdited is not emitted by setText, so the handler
    // does not call itself.
    connect(edtTit, &QLineEdit::textEdited, edtTit, [this](const QString& s) {
        const int pos = edtTit->cursorPosition();
        edtTit->setText(s.toUpper());
        edtTit->setCursorPosition(pos);
    });

    rotulo(t, QStringLiteral("Nº da nota"), 12, 66);
    edtnroNota = campoInteiro(t, "edtnroNota", 170, 66, 120, 0, 999999999);
    rotulo(t, QStringLiteral("Valor do título"), 300, 66, 128);
    edtVTit = campoValor(t, "edtVTit", 432, 66, 120);
    rotulo(t, QStringLiteral("Emissão"), 570, 66, 100);
    edtEmis = campoData(t, "edtEmis", 680, 66);
    connect(edtEmis, &QDateEdit::editingFinished, this, &TfrmPagarGerarTitulos::edtEmisExit);

    rotulo(t, QStringLiteral("Competência (mês/ano)"), 12, 96, 155);
    edtCompMes = campoInteiro(t, "edtCompMes", 170, 96, 50, 0, 12);
    edtCompAno = campoInteiro(t, "edtCompAno", 230, 96, 60, 0, 9999);
    rotulo(t, QStringLiteral("Periodicidade (dias)"), 300, 96, 128);
    edtPeriod = campoInteiro(t, "edtPeriod", 432, 96, 60, 0, 3650);
    connect(edtPeriod, &QLineEdit::editingFinished, this, &TfrmPagarGerarTitulos::edtPeriodExit);
    rotulo(t, QStringLiteral("1º vencimento"), 570, 96, 100);
    edt1Venc = campoData(t, "edt1Venc", 680, 96);

    rotulo(t, QStringLiteral("Nº de parcelas"), 12, 126);
    edtPar = campoInteiro(t, "edtPar", 170, 126, 60, 0, 360);
    rotulo(t, QStringLiteral("Juro ao dia (%)"), 300, 126, 128);
    edtJD = campoValor(t, "edtJD", 432, 126, 80, 3);
    chkDiaFixo = new QCheckBox(QStringLiteral("Vencimento com dia fixo"), t);
    chkDiaFixo->setObjectName(QStringLiteral("chkDiaFixo"));
    chkDiaFixo->setGeometry(570, 126, 210, 24);
    chkboleto = new QCheckBox(QStringLiteral("Boleto de pagamento já recebido"), t);
    chkboleto->setObjectName(QStringLiteral("chkboleto"));
    chkboleto->setGeometry(790, 126, 260, 24);

    chkInd = new QCheckBox(QStringLiteral("Valor por índice"), t);
    chkInd->setObjectName(QStringLiteral("chkInd"));
    chkInd->setGeometry(12, 156, 130, 24);
    // Uses clicked rather than toggled because chkIndClick and zeraDados set the box themselves,
    // and those changes must not run the handler again.
    connect(chkInd, &QCheckBox::clicked, this, &TfrmPagarGerarTitulos::chkIndClick);
    edtInd = new QComboBox(t);
    edtInd->setObjectName(QStringLiteral("edtInd"));
    edtInd->setGeometry(170, 156, 200, 24);
    vlrind = campoTexto(t, "vlrind", 380, 156, 110, 0);
    vlrind->setReadOnly(true);
    // The index value travels as text in the second data role. With no entry selected that text is
    // empty and zero is shown instead.
    connect(edtInd, &QComboBox::currentIndexChanged, this, [this] {
        mostraValor(vlrind, vk::Decimal::parse(edtInd->currentData(Qt::UserRole + 1).toString().isEmpty()
                                                   ? QStringLiteral("0")
                                                   : edtInd->currentData(Qt::UserRole + 1).toString()),
                    4);
    });
    chkBaixa = new QCheckBox(QStringLiteral("Realizar baixa direta"), t);
    chkBaixa->setObjectName(QStringLiteral("chkBaixa"));
    chkBaixa->setGeometry(570, 156, 220, 24);

    pnlCaixaGeral = new QFrame(t);
    pnlCaixaGeral->setObjectName(QStringLiteral("pnlCaixaGeral"));
    pnlCaixaGeral->setGeometry(0, 190, 1100, 36);
    rotulo(pnlCaixaGeral, QStringLiteral("Plano de contas"), 12, 6);
    // Wide enough for the longest dotted code (NN.NNN.NNN.NNN.NNN.NNN), as the receipts show it.
    edtPlanoContas = campoTexto(pnlCaixaGeral, "edtPlanoContas", 170, 6, 205, 50);
    edtPlanoContas->setReadOnly(true);
    SpeedButton1 = new QToolButton(pnlCaixaGeral);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Localizar plano de contas"));
    SpeedButton1->setGeometry(379, 6, 28, 24);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmPagarGerarTitulos::SpeedButton1Click);
    lblPlano = rotulo(pnlCaixaGeral, QString(), 415, 6, 500);
    lblPlano->setObjectName(QStringLiteral("lblPlano"));

    GeraParcelas = new QPushButton(QStringLiteral("Gerar parcelas"), t);
    GeraParcelas->setObjectName(QStringLiteral("GeraParcelas"));
    GeraParcelas->setGeometry(170, 240, 160, 32);
    connect(GeraParcelas, &QPushButton::clicked, this, &TfrmPagarGerarTitulos::GeraParcelasClick);

    PainelParcelas = new QFrame(this);
    PainelParcelas->setObjectName(QStringLiteral("PainelParcelas"));
    PainelParcelas->setGeometry(0, 348, 1100, 286);
    criaTabelaParcelas(tblParcelas);
    gridParcelas = gradeParcelas(PainelParcelas, tblParcelas);
    gridParcelas->setGeometry(170, 4, 480, 230);
    btnConfirma = new QPushButton(QStringLiteral("Confirma conta"), PainelParcelas);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setGeometry(680, 202, 160, 32);
    connect(btnConfirma, &QPushButton::clicked, this, &TfrmPagarGerarTitulos::btnConfirmaClick);
}

void TfrmPagarGerarTitulos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Loads the lists on the first show; a later show keeps what has been typed.
    if (!m_ativada) {
        m_ativada = true;
        FormActivate();
    }
}

void TfrmPagarGerarTitulos::keyPressEvent(QKeyEvent* e)
{
    // Enter moves on, as Tab does (the parcel list keeps its own Enter).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(edtCadastro->view()->isVisible())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmPagarGerarTitulos::FormActivate()
{
    TdtmAplicativo& a = m_ctx.modAplicativo();
    carregaBeneficiarios(edtCadastro, a);
    edtInd->clear();
    // The condition is true for every row, so the whole index table is listed by name. The code is
    // the item's main data, read when the title is confirmed, and the value sits in the next role,
    // read when the selection changes.
    for (const QVariantMap& l : a.linhas(QStringLiteral("INDICES"), QStringLiteral("1 = 1"), {}, QStringLiteral("NOME_IND"))) {
        edtInd->addItem(l.value(QStringLiteral("NOME_IND")).toString(), l.value(QStringLiteral("COD_IND")).toInt());
        edtInd->setItemData(edtInd->count() - 1, l.value(QStringLiteral("VLR_IND")).toString(), Qt::UserRole + 1);
    }
    // A combo box selects its first entry by itself when filled. Clearing the selection lets
    // btnConfirmaClick tell that no index was chosen, since it tests for a negative position.
    edtInd->setCurrentIndex(-1);
    // A hidden box counts as not ticked in btnConfirmaClick.
    chkBaixa->setVisible(TextoParaBooleano(config(QStringLiteral("chkBaixaDiretoCP"))));
}

// Sets the values for a new title. Setting them from code does not emit editingFinished, so the
// exit handlers do not run by themselves.
void TfrmPagarGerarTitulos::zeraDados()
{
    escolheBeneficiario(edtCadastro, 0);
    lblOrigem->clear();
    edtObs->clear();
    edtTit->clear();
    edtnroNota->setText(QStringLiteral("0"));
    mostraValor(edtVTit, 0);
    edtPar->setText(QStringLiteral("1"));
    edtEmis->setDate(QDate::currentDate());
    // Called directly to bring month and year of competence in line with the new emission date.
    edtEmisExit();
    mostraValor(edtJD, 0, 3);
    edtPeriod->setText(QStringLiteral("30"));
    chkboleto->setChecked(false);
    chkDiaFixo->setChecked(false);
    chkInd->setChecked(false);
    chkBaixa->setChecked(false);
    // chkIndClick takes its state from whether this box is enabled, so it must be disabled
    // together with clearing chkInd.
    edtInd->setEnabled(false);
    edtInd->setCurrentIndex(-1);
    vlrind->setEnabled(false);
    // Comes after the selection is cleared, because that change can write a zero into this field.
    vlrind->clear();
    edtPlanoContas->setText(QStringLiteral("00.000.000"));
    lblPlano->clear();
    tblParcelas.EmptyDataSet();
}

// Three combinations are in use: both false when idle, title alone while the header is being
// entered, and both once parcels exist. The header is disabled but stays in view, whereas the
// parcels disappear, and the confirm button goes with them.
void TfrmPagarGerarTitulos::AtivaPainel(bool titulo, bool parcelas)
{
    PainelTitulo->setEnabled(titulo);
    PainelParcelas->setVisible(parcelas);
}

void TfrmPagarGerarTitulos::btnIncluirClick()
{
    zeraDados();
    // The panel has to be enabled before setFocus, since a disabled widget does not accept the
    // focus.
    AtivaPainel(true, false);
    edtCadastro->setFocus();
}

void TfrmPagarGerarTitulos::btnCancelaClick()
{
    zeraDados();
    AtivaPainel(false, false);
}

void TfrmPagarGerarTitulos::btnSairClick() { reject(); }

// Counts the days from the emission date: emission on 10 March with a period of 30 gives 9 April.
// A first due date typed by hand is replaced when the period field is left.
void TfrmPagarGerarTitulos::edtPeriodExit() { edt1Venc->setDate(edtEmis->date().addDays(inteiroDe(edtPeriod))); }

// Proposes the emission's month and year as competence; an emission in March puts 3 in the month
// field. Both fields can still be changed afterwards.
void TfrmPagarGerarTitulos::edtEmisExit()
{
    edtCompMes->setText(QString::number(edtEmis->date().month()));
    edtCompAno->setText(QString::number(edtEmis->date().year()));
}

// Flips the enabled state of the index box and then makes the check box follow it, so the two
// agree after a click even if they did not before.
void TfrmPagarGerarTitulos::chkIndClick()
{
    const bool on = !edtInd->isEnabled();
    edtInd->setEnabled(on);
    vlrind->setEnabled(on);
    chkInd->setChecked(on);
    if (on) edtInd->setFocus();
}

void TfrmPagarGerarTitulos::edtCadastroClick()
{
    const int cod = beneficiarioEscolhido(edtCadastro);
    const Beneficiario b = leBeneficiario(m_ctx.modAplicativo(), cod);
    lblOrigem->setText(b.codigo ? b.origem + QStringLiteral("   ") + b.cnpjCpf : QString());
    // The account plan is filled in just when the chart panel is showing and a payee was found;
    // otherwise the current plan text stays.
    if (!pnlCaixaGeral->isVisible() || !b.codigo) return;
    QString plano = b.codCtb;
    // The payee's own plan comes first, then the configured default when that one is not valid. If
    // the default is blank as well, the zero code stands in, the same text zeraDados uses.
    if (!TfrmFuncoesAplicativo::PlanoContasValido(plano)) plano = config(QStringLiteral("pc_Pag_For"));
    edtPlanoContas->setText(plano.isEmpty() ? QStringLiteral("00.000.000") : plano);
    QString nome;
    lblPlano->setText(funcoes().PlanoContas_NomeDoPlano(edtPlanoContas->text(), nome));
}

void TfrmPagarGerarTitulos::SpeedButton1Click()
{
    Tger_uteis* d = m_ctx.dialogosEmUso();
    // The returned number serves to tell whether something was chosen; zero or less leaves the
    // present plan alone. The plan's text is read from ContaPlano on the same dialog object, so it
    // must be read after the search.
    const int codigo = d->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), QStringLiteral("D"), QStringLiteral("MultiSelect=Nao")}).toInt();
    if (codigo <= 0) return;
    edtPlanoContas->setText(d->ContaPlano);
    QString nome;
    lblPlano->setText(funcoes().PlanoContas_NomeDoPlano(d->ContaPlano, nome));
}

// Collects what the parcel calculation needs and changes nothing. The emission date is not part of
// it: the due dates start from the first due date.
Geracao TfrmPagarGerarTitulos::geracao() const
{
    Geracao g;
    g.valorTitulo = valorDe(edtVTit);
    g.parcelas = inteiroDe(edtPar);
    g.periodo = inteiroDe(edtPeriod);
    g.taxaDia = valorDe(edtJD);
    g.primeiroVencimento = edt1Venc->date();
    g.diaFixo = chkDiaFixo->isChecked();
    return g;
}

void TfrmPagarGerarTitulos::GeraParcelasClick()
{
    ForcaSeparadorPonto();
    const Geracao g = geracao();
    const QList<Recusa> recusas = confereGeracao(g);
    if (!recusas.isEmpty()) {
        // The refusals are shown one after another and the focus goes to the field of the first.
        // Its name is looked up among the object names, so renaming a widget's objectName breaks
        // this jump.
        for (const Recusa& r : recusas) MensagemAtencao(r.mensagem);
        if (auto* w = findChild<QWidget*>(recusas.first().campo)) w->setFocus();
        // Hides parcels left from an earlier generation, and the confirm button with them, so they
        // cannot be recorded against header values that were just refused.
        AtivaPainel(true, false);
        return;
    }
    // The parcel panel is shown before its grid is given the focus.
    AtivaPainel(true, true);
    preencheParcelas(tblParcelas, geraParcelas(g));
    gridParcelas->setCurrentIndex(gridParcelas->dataSetModel().index(0, 1));
    gridParcelas->setFocus();
}

void TfrmPagarGerarTitulos::btnConfirmaClick()
{
    ForcaSeparadorPonto();
    // A cell may still be in edit; its row has to reach tblParcelas before leParcelas reads the
    // table. If the grid does not post it, the confirmation stops here.
    if (!gridParcelas->postRow()) return;
    const Beneficiario b = leBeneficiario(m_ctx.modAplicativo(), beneficiarioEscolhido(edtCadastro));
    // Missing items are gathered first, so the user hears of them together instead of one per
    // attempt.
    QStringList falhas;
    if (!b.codigo) falhas << QStringLiteral("Cadastro de conta não informado.");
    if (edtTit->text().trimmed().isEmpty()) falhas << QStringLiteral("Titulo não informado.");
    if (chkInd->isChecked() && edtInd->currentIndex() < 0) falhas << QStringLiteral("Indice não informado.");
    for (const QString& f : falhas) MensagemAtencao(f);
    if (!falhas.isEmpty()) return;
    const QList<Parcela> parcelas = leParcelas(tblParcelas);
    if (parcelas.isEmpty()) {
        MensagemAtencao(QStringLiteral("Número de parcelas não informado."));
        return;
    }
    const ConferenciaSoma soma = confereSoma(parcelas, valorDe(edtVTit));
    if (!soma.ok) {
        MensagemAtencao(soma.mensagem);
        // A correction is written into the last parcel, but the method still returns without
        // recording: the user sees the new amount and has to confirm again.
        if (soma.corrigida) {
            tblParcelas.Last();
            tblParcelas.Edit();
            tblParcelas.FieldByName(QStringLiteral("Vlr_Par")).setValue(QVariant::fromValue(soma.ultimaCorrigida));
            tblParcelas.Post();
        } else if (soma.parcelaInvalida >= 0) {
            // The invalid parcel is counted from zero and the table's records from one, so index 2
            // moves to record 3.
            tblParcelas.setRecNo(soma.parcelaInvalida + 1);
        }
        gridParcelas->setFocus();
        return;
    }
    Titulo t;
    t.beneficiario = b;
    // Zero stands for no index; an entry left selected in the box does not count while chkInd is
    // unticked.
    t.codIndice = chkInd->isChecked() ? edtInd->currentData().toInt() : 0;
    t.numero = edtTit->text().trimmed();
    t.nroNota = inteiroDe(edtnroNota);
    t.obs = edtObs->text();
    t.valor = valorDe(edtVTit);
    t.emissao = edtEmis->date();
    t.compMes = inteiroDe(edtCompMes);
    t.compAno = inteiroDe(edtCompAno);
    t.totalParcelas = inteiroDe(edtPar);
    t.taxaDia = valorDe(edtJD);
    t.boletoRecebido = chkboleto->isChecked();
    t.planoConta = edtPlanoContas->text();
    t.empresa = QString::number(m_ctx.modGerencia().CodigoEmpresa());
    t.parcelas = parcelas;
    // This window offers no choice of desk, so the number passed is 0.
    const Caixa caixa{config(QStringLiteral("edtPagarLancaCaixa")).trimmed() == QLatin1String("LANCA CAIXA"), 0};
    // The direct settlement needs the box to be visible as well as ticked, so the setting that
    // hides it also switches the settlement off.
    const vk::Gravacao g = gravaTitulo(m_ctx, funcoes(), t, chkBaixa->isVisible() && chkBaixa->isChecked(), caixa,
                                       config(QStringLiteral("pc_Pag_For")), config(QStringLiteral("pc_Pag_din")).trimmed().toInt());
    // After a failure the header and parcels stay as they are and the focus returns to the button,
    // so the user can try again without retyping.
    if (!g) {
        if (g.motivo() == QString::fromUtf8(kMsgTransacaoNaoEfetuada)) Tger_uteis::mostraFalhaGravacao(g.motivo());
        else MensagemAtencao(g.motivo());
        btnConfirma->setFocus();
        return;
    }
    // Reached just after a successful recording. The window goes back to idle, and the next title
    // starts with btnIncluirClick.
    zeraDados();
    AtivaPainel(false, false);
}
