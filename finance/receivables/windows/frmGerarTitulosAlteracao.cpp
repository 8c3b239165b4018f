/*
 * Edits one receivable title: carregaTitulo reads its rows, takes the header from the first and
 * lists them all in the grid. btnGeraParcelasClick replaces the grid with instalments computed
 * from the header fields, and SpeedButton2Click gathers header and grid into an AlteracaoTitulo,
 * has it checked, asks for confirmation and writes it in one Operacao. The grid is the working
 * copy of the instalments: mostraLista fills it and listaDaGrade reads it back by column position.
 * carregaTitulo has to run before the form is shown, because m_titulo holds the identity of the
 * title being replaced.
 */
#include "frmGerarTitulosAlteracao.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace vk::receber;

namespace {

// The label is named "lbl" plus the edit's name, for instance "lbledtComissao". FormActivate finds
// the commission label by that name, so changing the pattern or the edit's name would make its
// findChild return null.
QLineEdit* campo(QWidget* pai, const QString& rotulo, const char* nome, int x, int y, int w)
{
    auto* l = new QLabel(rotulo, pai);
    l->setObjectName(QStringLiteral("lbl") + QLatin1String(nome));
    l->setGeometry(x, y, 190, 22);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(x + 195, y, w, 24);
    return e;
}

// A missing, null or unreadable column counts as zero, so callers cannot tell "no value" from 0.
vk::Decimal dec(const QVariantMap& m, const char* c) { return vk::decimalOf(m.value(QLatin1String(c))).value_or(vk::Decimal()); }

} // namespace

TfrmGerarTitulosAlteracao::TfrmGerarTitulosAlteracao(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmGerarTitulosAlteracao"), QString::fromUtf8("Alteração de títulos"), parent), m_ctx(ctx)
{
    resize(980, 600);
    btnSair = botao("btnSair");
    // The object names of these two buttons differ from their members: btnSalvar is "SpeedButton2"
    // and btnCancelar is "SpeedButton1". The save handler follows the object name.
    btnSalvar = botao("SpeedButton2");
    btnCancelar = botao("SpeedButton1");
    edtCliente = campo(corpo, QStringLiteral("Cliente"), "edtCliente", 10, 10, 320);
    edtCliente->setReadOnly(true);
    edtCliente->setEnabled(false);
    auto* l = new QLabel(QStringLiteral("Vendedor"), corpo);
    l->setGeometry(10, 40, 190, 22);
    edtVend = new QComboBox(corpo);
    edtVend->setObjectName(QStringLiteral("edtVend"));
    edtVend->setGeometry(205, 40, 320, 24);
    edtObs = campo(corpo, QString::fromUtf8("Observações"), "edtObs", 10, 70, 320);
    edtObs->setMaxLength(50);
    edtTit = campo(corpo, QString::fromUtf8("Título"), "edtTit", 10, 100, 200);
    edtTit->setMaxLength(20);
    maiusculas(edtTit);
    edtVTit = campo(corpo, QString::fromUtf8("Valor do título"), "edtVTit", 10, 130, 130);
    dinheiro(edtVTit);
    l = new QLabel(QString::fromUtf8("Data de emissão"), corpo);
    l->setGeometry(10, 160, 190, 22);
    edtEmis = new QDateEdit(corpo);
    edtEmis->setObjectName(QStringLiteral("edtEmis"));
    edtEmis->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtEmis->setCalendarPopup(true);
    edtEmis->setGeometry(205, 160, 130, 24);
    edtPar = campo(corpo, QString::fromUtf8("Número de parcelas"), "edtPar", 10, 190, 60);
    edtJD = campo(corpo, QStringLiteral("Taxa de juro ao dia"), "edtJD", 10, 220, 90);
    edtPeriod = campo(corpo, QStringLiteral("Periodicidade"), "edtPeriod", 10, 250, 60);
    edtComissao = campo(corpo, QString::fromUtf8("Comissão do vendedor"), "edtComissao", 10, 280, 90);
    for (QLineEdit* e : {edtVTit, edtPar, edtJD, edtPeriod, edtComissao}) e->setAlignment(Qt::AlignRight);
    btnGeraParcelas = new QToolButton(corpo);
    btnGeraParcelas->setObjectName(QStringLiteral("btnGeraParcelas"));
    btnGeraParcelas->setText(QStringLiteral("Gerar parcelas"));
    btnGeraParcelas->setToolTip(QStringLiteral("Gerar parcelas"));
    btnGeraParcelas->setGeometry(10, 320, 180, 28);
    gridParcelas = novaGrade(corpo, "gridParcelas", {{"NRO_PAR", "Parcela"}, {"VLR_PAR", "Valor da Parcela"}, {"DATA_VEN", "Vencimento"},
                                                    {"VLR_JDIA", "Valor Juro ao Dia"}});
    // The cells are opened for typing so that single instalments can be adjusted; mostraLista then
    // locks the number column after each fill.
    gridParcelas->setEditTriggers(QAbstractItemView::AllEditTriggers);
    gridParcelas->setGeometry(540, 10, 420, 480);
    // Leaving and cancelling both close with 2, apart from the 1 of a kept save; the receivables
    // window reloads its list on 1 alone.
    connect(btnSair, &QToolButton::clicked, this, [this] { done(2); });
    connect(btnCancelar, &QToolButton::clicked, this, [this] { done(2); });
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmGerarTitulosAlteracao::SpeedButton2Click);
    connect(btnGeraParcelas, &QToolButton::clicked, this, &TfrmGerarTitulosAlteracao::btnGeraParcelasClick);
    // Finishing the interval field, by Enter or by leaving it, regenerates the list just as the
    // button does. Amounts and dates adjusted by hand in the grid are replaced by the computed
    // ones.
    connect(edtPeriod, &QLineEdit::editingFinished, this, &TfrmGerarTitulosAlteracao::btnGeraParcelasClick);
}

void TfrmGerarTitulosAlteracao::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QStringLiteral("Alteração de contas a receber"),
          {{QStringLiteral("Voltar"), QString(), btnSair},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Salvar"), QString::fromUtf8("alteraçaõ de títulos"), btnSalvar},
           {QStringLiteral("Cancelar"), QString::fromUtf8("alteraçaõ de títulos"), btnCancelar}});
    // The setting hides the commission but does not drop it: carregaTitulo still fills the field
    // and the save still reads it, so the stored commission is carried through while the field is
    // invisible.
    const bool comissao = ligado(m_ctx, "chkDigComisVend");
    edtComissao->setVisible(comissao);
    findChild<QLabel*>(QStringLiteral("lbledtComissao"))->setVisible(comissao);
    edtVTit->setFocus();
}

void TfrmGerarTitulosAlteracao::carregaTitulo(int cliente, const QString& nomeCliente, const QString& titulo)
{
    edtVend->clear();
    // Each entry carries its COD_VEN as item data. The stored salesperson is found by that code
    // below, and the save reads the code back with currentData, so names may repeat.
    for (const QVariantMap& v : m_ctx.modAplicativo().linhas(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN > 0"), {},
                                                             QStringLiteral("NOM_VEN"), QStringLiteral("COD_VEN, NOM_VEN")))
        edtVend->addItem(v.value(QStringLiteral("NOM_VEN")).toString().trimmed(), v.value(QStringLiteral("COD_VEN")).toInt());
    // Ordered by instalment number, so the first row, which supplies the header fields, is the
    // lowest instalment among those read.
    const QList<QVariantMap> linhas = m_ctx.modReceber().linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c AND NRO_TIT = :t"),
                                                                {{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo}},
                                                                QStringLiteral("NRO_PAR"));
    // Reset before filling, so nothing of a title loaded earlier stays behind. tituloOriginal
    // keeps the number as it was, because the user may type another one in edtTit.
    m_titulo = {};
    m_titulo.cliente = cliente;
    m_titulo.nomeCliente = nomeCliente;
    m_titulo.tituloOriginal = titulo;
    edtCliente->setText(nomeCliente);
    edtTit->setText(titulo);
    // The interval is not read from the rows; each load starts it at 30 days.
    edtPeriod->setText(QStringLiteral("30"));
    if (linhas.isEmpty()) return;
    const QVariantMap& p = linhas.first();
    m_titulo.valorOriginal = dec(p, "VLR_TIT");
    m_titulo.tipoOp = p.value(QStringLiteral("TIPO_OP")).toString().trimmed();
    // These go through toInt, so a null column becomes "0" and not an empty string.
    m_titulo.numeroOp = QString::number(p.value(QStringLiteral("NUMERO_OP")).toInt());
    m_titulo.numeroCx = QString::number(p.value(QStringLiteral("NUMERO_CX")).toInt());
    m_titulo.empresa = QString::number(p.value(QStringLiteral("COD_EMP")).toInt());
    const int i = edtVend->findData(p.value(QStringLiteral("COD_VEN")).toInt());
    if (i >= 0) edtVend->setCurrentIndex(i);
    edtObs->setText(p.value(QStringLiteral("OBS_TIT")).toString().trimmed());
    edtVTit->setText(textoValor(dec(p, "VLR_TIT")));
    edtEmis->setDate(p.value(QStringLiteral("DATA_EMI")).toDate());
    edtPar->setText(QString::number(p.value(QStringLiteral("TOT_PAR")).toInt()));
    edtJD->setText(vk::ui::formatNumber(dec(p, "TAX_JDIA"), 3, formato()));
    edtComissao->setText(vk::ui::formatNumber(dec(p, "COMISSAO"), 2, formato()));
    QList<ParcelaTitulo> lista;
    for (const QVariantMap& l : linhas)
        lista << ParcelaTitulo{l.value(QStringLiteral("NRO_PAR")).toInt(), dec(l, "VLR_PAR"), l.value(QStringLiteral("DATA_VEN")).toDate(),
                               dec(l, "VLR_JDIA")};
    mostraLista(lista);
}

// Shows a list in the grid, from the database, from the generator or handed back by a refused
// save. The column order here is a contract with listaDaGrade, which reads cells 0 to 3 as number,
// value, due date and daily interest.
void TfrmGerarTitulosAlteracao::mostraLista(const QList<ParcelaTitulo>& lista)
{
    QList<QVariantMap> linhas;
    // Values are rounded to cents on the way in. As the save reads the grid and not the computed
    // list, the rounded figures are the ones checked and written.
    for (const ParcelaTitulo& p : lista)
        linhas << QVariantMap{{QStringLiteral("NRO_PAR"), p.numero}, {QStringLiteral("VLR_PAR"), QVariant(p.valor.round(2))},
                              {QStringLiteral("DATA_VEN"), p.vencimento}, {QStringLiteral("VLR_JDIA"), QVariant(p.juroDia.round(2))}};
    preencheGrade(gridParcelas, {{"NRO_PAR", "Parcela"}, {"VLR_PAR", "Valor da Parcela"}, {"DATA_VEN", "Vencimento"}, {"VLR_JDIA", "Valor Juro ao Dia"}},
                  linhas);
    // The instalment number stays selectable but not editable. This is repeated after each fill
    // because preencheGrade supplies the row items.
    for (int r = 0; r < gridParcelas->rowCount(); ++r) gridParcelas->item(r, 0)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

// Rebuilds the list from the cell texts, so hand-made changes count. It needs an item in each of
// the four cells of a row, as mostraLista leaves them.
QList<ParcelaTitulo> TfrmGerarTitulosAlteracao::listaDaGrade() const
{
    QList<ParcelaTitulo> lista;
    for (int r = 0; r < gridParcelas->rowCount(); ++r) {
        ParcelaTitulo p;
        p.numero = gridParcelas->item(r, 0)->text().toInt();
        // A value that cannot be read counts as none: the save refuses it.
        p.valor = vk::ui::parseDecimal(gridParcelas->item(r, 1)->text(), formato()).value_or(vk::Decimal());
        // Text that is no real date, such as "31/02/2024", gives an invalid QDate; it is passed on
        // as it is, without a message here.
        p.vencimento = QDate::fromString(gridParcelas->item(r, 2)->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        p.juroDia = vk::ui::parseDecimal(gridParcelas->item(r, 3)->text(), formato()).value_or(vk::Decimal());
        lista << p;
    }
    return lista;
}

// Gathers the complaints about the header first and shows them together: "Limpar" empties the
// list, "Montar" adds one line, and "Testar" answers false when the list has lines. The grid is
// touched after that test, so a refused header leaves the present instalments alone.
void TfrmGerarTitulosAlteracao::btnGeraParcelasClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    const vk::Decimal valor = valorDigitado(edtVTit).value_or(vk::Decimal());
    bool okN = false, okP = false;
    const int n = edtPar->text().trimmed().toInt(&okN);
    const int periodo = edtPeriod->text().trimmed().toInt(&okP);
    if (valor == vk::Decimal()) g.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Valor do título não informado."));
    // okN is false for blank or non-numeric text, and a typed 0 is refused along with it, since no
    // instalment could carry the value.
    if (!okN || n == 0) g.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Número de parcelas não informado."));
    if (!okP || periodo <= 0) g.MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Periodicidade de parcelas invalido."));
    if (!g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"))) return;
    // A blank or unreadable daily rate counts as zero and is not a reason to refuse.
    const vk::Decimal taxa = vk::ui::parseDecimal(edtJD->text(), formato()).value_or(vk::Decimal());
    mostraLista(parcelasDoTitulo(valor, n, edtEmis->date(), periodo, taxa));
    // Puts the cursor on the value of the first instalment, the first cell that can be edited.
    gridParcelas->setCurrentCell(0, 1);
}

// Collects, checks, confirms and writes, in that order. Each early return leaves the form open
// with what was typed, so the user can correct it and save again.
void TfrmGerarTitulosAlteracao::SpeedButton2Click()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    // Works on a copy: the original number, original value and origin fields come from the load,
    // and m_titulo stays untouched for another attempt if this one is refused.
    AlteracaoTitulo a = m_titulo;
    a.vendedor = edtVend->currentData().toInt();
    a.obs = edtObs->text();
    a.titulo = edtTit->text().trimmed();
    a.valor = valorDigitado(edtVTit).value_or(vk::Decimal());
    a.emissao = edtEmis->date();
    a.parcelas = edtPar->text().trimmed().toInt();
    a.taxaDia = vk::ui::parseDecimal(edtJD->text(), formato()).value_or(vk::Decimal());
    a.comissao = vk::ui::parseDecimal(edtComissao->text(), formato()).value_or(vk::Decimal());
    a.lista = listaDaGrade();
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    // The check receives the structure and may correct its list, which is why the list is shown
    // again below when there are rejections.
    const QStringList rejeicoes = rejeicoesAlteracao(m_ctx.modReceber(), a);
    for (const QString& t : rejeicoes) g.MensagemObrigatorio(QStringLiteral("Montar"), t);
    // Any rejection ends the save here, whatever the message call returns.
    if (!rejeicoes.isEmpty()) {
        mostraLista(a.lista); // a sum that differed shows the last instalment corrected
        g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
        return;
    }
    if (!g.Confirma(QString::fromUtf8("Confirma alteração títulos ?"), QStringLiteral("Pergunta"), 12)) return;
    // Opened after the confirmation, so no operation is pending while the user decides.
    Operacao op(m_ctx);
    try {
        gravaAlteracao(op, *m_ctx.funcoesEmUso(), a);
    } catch (const vk::db::DbError& e) {
        g.Confirma(textoParaUsuario(e), QStringLiteral("Mensagem"), 3);
        return;
    }
    // A save that was not kept never closes as saved.
    if (!Tger_uteis::gravou(op)) return;
    // Reached once gravou has answered true; 1 is the result the caller takes as "title changed".
    done(1);
}
