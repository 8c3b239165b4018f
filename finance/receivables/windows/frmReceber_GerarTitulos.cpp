/*
 * Takes in one receivable title typed by hand, splits its value into instalments and stores them
 * through gravaTituloManual inside one Operacao. The window is either idle or editing:
 * btnIncluirClick starts an entry, and a kept save or btnCancelarClick clears it and returns to
 * idle. The grid itself carries the instalments: mostraLista writes them and listaDaGrade reads
 * the text back, so values and dates changed by hand reach the save. Widget state is data too,
 * since the save reads which panel and fields are shown.
 */
#include "frmReceber_GerarTitulos.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <finance/slips/frmImprissaoboletos.h>
#include <finance/slips/frmSelecionarboletos.h>
#include <platform/ui/ModalDoor.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace vk::receber;

namespace {

// The order matters: listaDaGrade reads number, value and due date from columns 0, 1 and 2, and
// mostraLista locks column 0.
const QList<ColunaGrade> kColunas{{"NRO_PAR", "Parcela"}, {"VLR_PAR", "Valor da parcela"}, {"DATA_VEN", "Vencimento"},
                                  {"VLR_JDIA", "Valor juro ao dia"}};

QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int w = 180)
{
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y, w, 22);
    return l;
}

// Puts the input 185 pixels right of its label, so x = 10 gives 195, the same left edge the combo
// boxes and the date field are given by hand.
QLineEdit* campo(QWidget* pai, const QString& texto, const char* nome, int x, int y, int w)
{
    rotulo(pai, texto, x, y);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(x + 185, y, w, 24);
    return e;
}

} // namespace

TfrmReceber_GerarTitulos::TfrmReceber_GerarTitulos(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmReceber_GerarTitulos"), QString::fromUtf8("Gerar títulos"), parent), m_ctx(ctx)
{
    resize(1010, 600);
    btnVoltar = botao("btnVoltar");
    btnIncluir = botao("btnIncluir");
    btnSalvar = botao("btnSalvar");
    btnCancelar = botao("btnCancelar");
    btnCarnes = botao("btnCarnes");
    PainelTitulo = new QFrame(corpo);
    PainelTitulo->setObjectName(QStringLiteral("PainelTitulo"));
    PainelTitulo->setGeometry(0, 0, 520, 500);
    rotulo(PainelTitulo, QStringLiteral("Cliente"), 10, 10);
    edtCliente = new QComboBox(PainelTitulo);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setToolTip(QStringLiteral("Localizar clientes"));
    edtCliente->setGeometry(195, 10, 315, 24);
    rotulo(PainelTitulo, QStringLiteral("Vendedor"), 10, 40);
    edtVend = new QComboBox(PainelTitulo);
    edtVend->setObjectName(QStringLiteral("edtVend"));
    edtVend->setGeometry(195, 40, 315, 24);
    edtObs = campo(PainelTitulo, QString::fromUtf8("Observação"), "edtObs", 10, 70, 315);
    edtObs->setMaxLength(50);
    edtTit = campo(PainelTitulo, QString::fromUtf8("Título"), "edtTit", 10, 100, 200);
    edtTit->setMaxLength(20);
    maiusculas(edtTit);
    edtVTit = campo(PainelTitulo, QString::fromUtf8("Valor do título"), "edtVTit", 10, 130, 130);
    dinheiro(edtVTit);
    rotulo(PainelTitulo, QString::fromUtf8("Data de emissão"), 10, 160);
    edtEmis = new QDateEdit(PainelTitulo);
    edtEmis->setObjectName(QStringLiteral("edtEmis"));
    edtEmis->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtEmis->setCalendarPopup(true);
    edtEmis->setGeometry(195, 160, 130, 24);
    edtPar = campo(PainelTitulo, QString::fromUtf8("Número de parcelas"), "edtPar", 10, 190, 60);
    edtPar->setValidator(new QIntValidator(0, 999, edtPar));
    edtJD = campo(PainelTitulo, QStringLiteral("Taxa de juro ao dia %"), "edtJD", 10, 220, 90);
    edtPeriod = campo(PainelTitulo, QStringLiteral("Periodicidade (dias)"), "edtPeriod", 10, 250, 60);
    edtPeriod->setValidator(new QIntValidator(0, 9999, edtPeriod));
    edtComissao = campo(PainelTitulo, QString::fromUtf8("Comissão do vendedor"), "edtComissao", 10, 280, 90);
    // campo() does not return its label, so the commission label is picked up as the last one
    // found in the panel. This line must directly follow the commission field, or another label
    // would be taken in its place.
    lblComissao = PainelTitulo->findChildren<QLabel*>().last();
    for (QLineEdit* e : {edtVTit, edtPar, edtJD, edtPeriod, edtComissao}) e->setAlignment(Qt::AlignRight);
    pnlCaixaGeral = new QFrame(PainelTitulo);
    pnlCaixaGeral->setObjectName(QStringLiteral("pnlCaixaGeral"));
    pnlCaixaGeral->setGeometry(0, 310, 520, 60);
    rotulo(pnlCaixaGeral, QStringLiteral("Plano de contas"), 10, 4);
    edtPlanoContas = new QLineEdit(pnlCaixaGeral);
    edtPlanoContas->setObjectName(QStringLiteral("edtPlanoContas"));
    edtPlanoContas->setReadOnly(true);
    edtPlanoContas->setGeometry(195, 4, 130, 24);
    lblPlano = new QLabel(pnlCaixaGeral);
    lblPlano->setObjectName(QStringLiteral("lblPlano"));
    lblPlano->setGeometry(195, 32, 315, 22);
    chkBaixa = new QCheckBox(QStringLiteral("Realizar baixa direta"), PainelTitulo);
    chkBaixa->setObjectName(QStringLiteral("chkBaixa"));
    chkBaixa->setGeometry(10, 380, 300, 24);
    btnGeraParcelas = new QToolButton(PainelTitulo);
    btnGeraParcelas->setObjectName(QStringLiteral("btnGeraParcelas"));
    btnGeraParcelas->setText(QStringLiteral("Gerar parcelas"));
    btnGeraParcelas->setToolTip(QStringLiteral("Gerar parcelas"));
    btnGeraParcelas->setGeometry(10, 420, 180, 28);
    PainelParcelas = new QFrame(corpo);
    PainelParcelas->setObjectName(QStringLiteral("PainelParcelas"));
    PainelParcelas->setGeometry(530, 0, 470, 500);
    gridParcelas = novaGrade(PainelParcelas, "gridParcelas", kColunas);
    gridParcelas->setEditTriggers(QAbstractItemView::AllEditTriggers);
    gridParcelas->setGeometry(0, 10, 460, 480);
    connect(btnVoltar, &QToolButton::clicked, this, [this] { accept(); });
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmReceber_GerarTitulos::btnIncluirClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmReceber_GerarTitulos::btnCancelarClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmReceber_GerarTitulos::btnSalvarClick);
    connect(btnCarnes, &QToolButton::clicked, this, &TfrmReceber_GerarTitulos::btnCarnesClick);
    connect(btnGeraParcelas, &QToolButton::clicked, this, &TfrmReceber_GerarTitulos::btnGeraParcelasClick);
    // Finishing the periodicity builds the instalments at once, which replaces what was adjusted
    // by hand in the grid. While the window is idle nothing is built.
    connect(edtPeriod, &QLineEdit::editingFinished, this, [this] {
        if (editando()) btnGeraParcelasClick();
    });
    connect(edtCliente, &QComboBox::activated, this, [this] { edtClienteClick(); });
    connect(edtVend, &QComboBox::activated, this, [this] { edtVendExit(); });
    // isModified() is true only after typing, so text set by zeraDados starts no credit check. The
    // flag is cleared first because edtVTitExit can move the focus away, which may finish this
    // field again and ask twice about one value.
    connect(edtVTit, &QLineEdit::editingFinished, this, [this] {
        if (editando() && edtVTit->isModified()) {
            edtVTit->setModified(false);
            edtVTitExit();
        }
    });
    zeraDados();
    AtivaPainel(false, false);
}

// Editing has no flag of its own: it is the enabled state that AtivaPainel gives the title panel.
bool TfrmReceber_GerarTitulos::editando() const { return PainelTitulo->isEnabled(); }

void TfrmReceber_GerarTitulos::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QStringLiteral("Gerar títulos a receber"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Incluir"), QStringLiteral("contas"), btnIncluir},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Salvar"), QStringLiteral("contas"), btnSalvar},
           {QStringLiteral("Cancelar"), QStringLiteral("contas"), btnCancelar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Imprimir"), QStringLiteral("carnes"), btnCarnes}});
    btnCarnes->setToolTip(QString::fromUtf8("Imprimir carnês"));
    m_ctx.modReceber().dtmConectBanco(true);
    m_naoLancaCaixaGeral = ligado(m_ctx, "chkNaocxGeral");
    // Other methods test these widgets instead of the settings: a hidden commission field makes
    // the save pass zero, a hidden box cannot ask for direct settlement, and a hidden account
    // panel stops edtClienteClick from looking up an account.
    const bool comissao = ligado(m_ctx, "chkDigComisVend");
    edtComissao->setVisible(comissao);
    lblComissao->setVisible(comissao);
    pnlCaixaGeral->setVisible(ligado(m_ctx, "chk4CaixaGeral"));
    chkBaixa->setVisible(ligado(m_ctx, "chkBaixaDiretoCR"));
    // Only active customers are offered for a new title.
    edtCliente->clear();
    for (const QVariantMap& c : m_ctx.modReceber().linhas(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO > 0 AND ATIVO = 'A'"),
                                                          {}, QStringLiteral("NOME"), QStringLiteral("CODIGO, NOME")))
        edtCliente->addItem(c.value(QStringLiteral("NOME")).toString().trimmed(), c.value(QStringLiteral("CODIGO")).toInt());
    edtVend->clear();
    for (const QVariantMap& v : m_ctx.modAplicativo().linhas(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN > 0"), {},
                                                             QStringLiteral("NOM_VEN"), QStringLiteral("COD_VEN, NOM_VEN")))
        edtVend->addItem(v.value(QStringLiteral("NOM_VEN")).toString().trimmed(), v.value(QStringLiteral("COD_VEN")).toInt());
    // Must follow the filling: an empty combo box selects the first item added to it, and
    // zeraDados takes that selection away so that nobody is chosen by accident.
    zeraDados();
    AtivaPainel(false, false);
    Habilita_desabilita_painel(1);
}

// Puts back the starting values, with today as issue date and 30 days between instalments. Panels
// and buttons are not touched, so each caller sets the window state right after.
void TfrmReceber_GerarTitulos::zeraDados()
{
    edtCliente->setCurrentIndex(-1);
    edtVend->setCurrentIndex(-1);
    edtObs->clear();
    edtTit->clear();
    edtVTit->setText(textoValor(vk::Decimal()));
    edtPar->setText(QStringLiteral("0"));
    edtEmis->setDate(QDate::currentDate());
    edtJD->setText(vk::ui::formatNumber(vk::Decimal(), 3, formato()));
    edtPeriod->setText(QStringLiteral("30"));
    edtComissao->setText(vk::ui::formatNumber(vk::Decimal(), 2, formato()));
    edtPlanoContas->clear();
    lblPlano->clear();
    chkBaixa->setChecked(false);
    gridParcelas->setRowCount(0);
}

// Disabling the title panel also disables the inputs and the button inside it. The visibility of
// the instalment panel is more than looks: btnSalvarClick takes it as the sign that instalments
// were generated.
void TfrmReceber_GerarTitulos::AtivaPainel(bool habilitado, bool parcelasVisiveis)
{
    PainelTitulo->setEnabled(habilitado);
    PainelParcelas->setVisible(parcelasVisiveis);
}

// Mode 1 is idle and any other value is editing. The two groups of buttons are exact opposites, so
// Voltar and the booklet reprint wait until the entry is saved or cancelled.
void TfrmReceber_GerarTitulos::Habilita_desabilita_painel(int modo)
{
    const bool parado = modo == 1;
    btnIncluir->setEnabled(parado);
    btnVoltar->setEnabled(parado);
    btnCarnes->setEnabled(parado);
    btnSalvar->setEnabled(!parado);
    btnCancelar->setEnabled(!parado);
}

void TfrmReceber_GerarTitulos::btnIncluirClick()
{
    zeraDados();
    AtivaPainel(true, false);
    Habilita_desabilita_painel(2);
    edtCliente->setFocus();
}

void TfrmReceber_GerarTitulos::btnCancelarClick()
{
    zeraDados();
    AtivaPainel(false, false);
    Habilita_desabilita_painel(1);
}

// Finds the account for the chosen customer. The old one is cleared before the early return, so an
// account from a previous customer cannot remain. The customer's own CARTAO_C2 comes first; when
// PlanoContasValido rejects it, the pc_Rec_Cli setting is used instead.
void TfrmReceber_GerarTitulos::edtClienteClick()
{
    edtPlanoContas->clear();
    lblPlano->clear();
    if (!pnlCaixaGeral->isVisible() || m_naoLancaCaixaGeral || edtCliente->currentIndex() < 0) return;
    TfrmFuncoesAplicativo& f = *m_ctx.funcoesEmUso();
    QString conta = m_ctx.modReceber()
                        .primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), edtCliente->currentData()}},
                                       QStringLiteral("CARTAO_C2"))
                        .value(QStringLiteral("CARTAO_C2"))
                        .toString()
                        .trimmed();
    if (!TfrmFuncoesAplicativo::PlanoContasValido(conta)) conta = ajuste(m_ctx, "pc_Rec_Cli").trimmed();
    edtPlanoContas->setText(conta);
    QString nome;
    lblPlano->setText(f.PlanoContas_NomeDoPlano(conta, nome));
}

// True means there is nothing to stop for: no customer chosen, a value that is zero, negative or
// unreadable, or a limit check that passed. Only a refused limit gives false.
bool TfrmReceber_GerarTitulos::edtVTitExit()
{
    const vk::Decimal valor = valorDigitado(edtVTit).value_or(vk::Decimal());
    if (edtCliente->currentIndex() < 0 || valor <= vk::Decimal()) return true;
    if (m_ctx.funcoesEmUso()->TestaLimCredito(edtCliente->currentData().toInt(), valor, *m_ctx.dialogosEmUso())) return true;
    edtCliente->setFocus();
    return false;
}

void TfrmReceber_GerarTitulos::edtVendExit()
{
    if (!edtComissao->isVisible() || edtVend->currentIndex() < 0) return;
    const QVariantMap v = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"),
                                                              {{QStringLiteral("v"), edtVend->currentData()}}, QStringLiteral("COM_VEN"));
    edtComissao->setText(vk::ui::formatNumber(vk::decimalOf(v.value(QStringLiteral("COM_VEN"))).value_or(vk::Decimal()), 2, formato()));
}

// Fills the grid with values rounded to two places, so an instalment of 33.333 is shown, and later
// read back, as 33.33.
void TfrmReceber_GerarTitulos::mostraLista(const QList<ParcelaTitulo>& lista)
{
    QList<QVariantMap> linhas;
    for (const ParcelaTitulo& p : lista)
        linhas << QVariantMap{{QStringLiteral("NRO_PAR"), p.numero}, {QStringLiteral("VLR_PAR"), QVariant(p.valor.round(2))},
                              {QStringLiteral("DATA_VEN"), p.vencimento}, {QStringLiteral("VLR_JDIA"), QVariant(p.juroDia.round(2))}};
    preencheGrade(gridParcelas, kColunas, linhas);
    // Leaving out Qt::ItemIsEditable makes the instalment number read-only, since listaDaGrade
    // turns that text back into the number to be stored.
    for (int r = 0; r < gridParcelas->rowCount(); ++r) gridParcelas->item(r, 0)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

// Rebuilds the instalments from the cell text, the only place where hand edits exist. A due date
// that is no real day, such as the 31st of February, comes back as an invalid QDate.
QList<ParcelaTitulo> TfrmReceber_GerarTitulos::listaDaGrade() const
{
    QList<ParcelaTitulo> lista;
    for (int r = 0; r < gridParcelas->rowCount(); ++r) {
        ParcelaTitulo p;
        p.numero = gridParcelas->item(r, 0)->text().toInt();
        // A value that cannot be read counts as none: the save refuses it.
        p.valor = vk::ui::parseDecimal(gridParcelas->item(r, 1)->text(), formato()).value_or(vk::Decimal());
        p.vencimento = QDate::fromString(gridParcelas->item(r, 2)->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        lista << p;
    }
    return lista;
}

// Checks the figures, then replaces the grid with a fresh split. The messages follow a fixed
// order: Limpar first, one Montar per rejection, and Testar last, whose false answer ends the
// method.
void TfrmReceber_GerarTitulos::btnGeraParcelasClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    const vk::Decimal valor = valorDigitado(edtVTit).value_or(vk::Decimal());
    const int n = edtPar->text().trimmed().toInt();
    const int periodo = edtPeriod->text().trimmed().toInt();
    for (const QString& t : rejeicoesGeracao(valor, n, periodo)) g.MensagemObrigatorio(QStringLiteral("Montar"), t);
    if (!g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"))) {
        // Hiding the panel also withdraws any earlier instalments: a save attempted now sees
        // parcelasGeradas as false, even if the grid still holds rows.
        PainelParcelas->setVisible(false);
        return;
    }
    const vk::Decimal taxa = vk::ui::parseDecimal(edtJD->text(), formato()).value_or(vk::Decimal());
    PainelParcelas->setVisible(true);
    mostraLista(parcelasDoTitulo(valor, n, edtEmis->date(), periodo, taxa));
    gridParcelas->setCurrentCell(0, 1);
}

// Works in stages: copy the fields into t, apply the rules, look for a duplicate title, ask for
// confirmation, store, and only then clear the window. Each return before the clearing keeps the
// entry for another try.
void TfrmReceber_GerarTitulos::btnSalvarClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    TituloManual t;
    t.cliente = edtCliente->currentIndex() < 0 ? 0 : edtCliente->currentData().toInt();
    t.nomeCliente = edtCliente->currentText();
    t.vendedor = edtVend->currentIndex() < 0 ? 0 : edtVend->currentData().toInt();
    t.obs = edtObs->text();
    // Trimmed and upper-cased once here, so the duplicate check, the save and the booklet all
    // start from the same text.
    t.titulo = edtTit->text().trimmed().toUpper();
    t.valor = valorDigitado(edtVTit).value_or(vk::Decimal());
    t.emissao = edtEmis->date();
    t.parcelas = edtPar->text().trimmed().toInt();
    t.taxaDia = vk::ui::parseDecimal(edtJD->text(), formato()).value_or(vk::Decimal());
    t.comissao = edtComissao->isVisible() ? vk::ui::parseDecimal(edtComissao->text(), formato()).value_or(vk::Decimal()) : vk::Decimal();
    t.planoContas = edtPlanoContas->text().trimmed();
    t.empresa = m_ctx.funcoesEmUso()->Load_Cod_Empresa();
    // isHidden() looks at the panel's own state; isVisible() would also be false whenever the
    // window around it is not on screen.
    t.parcelasGeradas = !PainelParcelas->isHidden();
    t.baixaDireta = chkBaixa->isVisible() && chkBaixa->isChecked();
    t.naoLancaCaixaGeral = m_naoLancaCaixaGeral;
    t.lista = listaDaGrade();
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    // The rules may correct the last instalment inside t.lista, so after a rejection that list has
    // to be written back to the grid.
    const QStringList rejeicoes = rejeicoesTituloManual(t);
    for (const QString& r : rejeicoes) g.MensagemObrigatorio(QStringLiteral("Montar"), r);
    if (!rejeicoes.isEmpty()) {
        if (t.parcelasGeradas) mostraLista(t.lista); // a sum that differed shows the last instalment corrected
        g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
        return;
    }
    // Asked only once the fields pass, as it needs the database. The rules added no message by
    // then, so this rejection stands alone.
    if (tituloExiste(m_ctx.modReceber(), t.cliente, t.titulo)) {
        g.MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Este título já existe."));
        g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
        return;
    }
    if (!g.Confirma(QStringLiteral("Confirma contas a receber"), QStringLiteral("Pergunta"), 12)) return;
    int abertas = 0;
    {
        // The block ends op before the window is cleared and the booklet offered, so it does not
        // stay alive while the booklet question waits for an answer.
        Operacao op(m_ctx);
        try {
            abertas = gravaTituloManual(op, *m_ctx.funcoesEmUso(), t);
        } catch (const vk::db::DbError& e) {
            g.Confirma(textoParaUsuario(e), QStringLiteral("Mensagem"), 3);
            return;
        }
        // A save that was not kept leaves the window as it was, to save again.
        if (!Tger_uteis::gravou(op)) return;
    }
    // The booklet below takes customer and title from t, not from the fields, so these can be
    // cleared first.
    zeraDados();
    AtivaPainel(false, false);
    Habilita_desabilita_painel(1);
    // The booklet is offered only when open instalments were stored (none after a direct settlement).
    if (abertas > 0 && ligado(m_ctx, "chkPrintCarne") && g.Confirma(QStringLiteral("Imprimir carnês ?"), QStringLiteral("Pergunta"), 12))
        PrintBoletos(t.cliente, t.titulo.left(20));
}

// Uses the selection window without showing it here: carrega fills it with the rows of this title,
// and its print handler is called directly.
void TfrmReceber_GerarTitulos::PrintBoletos(int cliente, const QString& titulo)
{
    TfrmSelecionarboletos s(m_ctx, this);
    s.carrega(vk::carne::titulosDoTitulo(m_ctx.modReceber(), cliente, titulo));
    s.btnImprimirClick();
}

void TfrmReceber_GerarTitulos::btnCarnesClick()
{
    TfrmImprissaoboletos f(m_ctx, this);
    vk::ui::execModal(f);
}
