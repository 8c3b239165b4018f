/*
 * Builds the payment panel, lists and grids that receipt windows share, and carries a card payment
 * through from the charge to its confirmation. cobraCartao picks the path; on the direct one
 * ExecutarOperacaoTEF writes a note to disk, charges the card and fills a CobrancaTef, the caller
 * stores the receipt, and concluiTef then confirms or undoes the charge. The note is removed once
 * the charge is settled, so one found later belongs to a payment that was interrupted, and
 * recebimentoTefGravado uses it to tell whether the receipt was stored. The validation of a paper
 * slip on a printer port comes last and is independent of the card.
 */
#include "JanelaReceber.h"

#include "finance/receivables/ReceberContasAgrupadas.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <devices/drivers/frmPrint.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/tef/Tef.h>
#include <devices/tef/TrocaTef.h>
#include <devices/tef/frmTEF.h>
#include <devices/tef/frmTEFSelect.h>
#include <devices/tef/frmTEFSitef.h>
#include <platform/os/Drives.h>
#include <platform/os/Machine.h>
#include <platform/db/Query.h>
#include <data/Operacao.h>
#include <platform/report/TextOutput.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QFile>
#include <QMap>
#include <QFrame>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace vk::receber {

// The frame belongs to pai, and the other widgets belong to that frame or to a frame inside it, so
// Qt deletes them with the window; the returned struct only points to them. The captions and
// object names that differ between windows come from l, while the remaining object names are
// fixed, so a search by name works the same in each window.
PainelPagamento criaPainelPagamento(QWidget* pai, const LegendasPagamento& l)
{
    const auto rotulo = [](QWidget* p, const QString& t, int x, int y, int w = 150) {
        auto* r = new QLabel(t, p);
        r->setGeometry(x, y, w, 22);
        return r;
    };
    const auto edit = [](QWidget* p, const char* nome, int x, int y, int w) {
        auto* e = new QLineEdit(p);
        e->setObjectName(QLatin1String(nome));
        e->setGeometry(x, y, w, 24);
        return e;
    };
    PainelPagamento c{};
    c.pnlConfirma = new QFrame(pai);
    c.pnlConfirma->setObjectName(QStringLiteral("pnlConfirma"));
    c.pnlConfirma->setFrameShape(QFrame::StyledPanel);
    c.pnlConfirma->setGeometry(10, 340, 1090, 230);
    rotulo(c.pnlConfirma, l.data, 10, 8);
    c.edtData = new QDateEdit(c.pnlConfirma);
    c.edtData->setObjectName(QStringLiteral("edtData"));
    c.edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    c.edtData->setCalendarPopup(true);
    c.edtData->setGeometry(170, 8, 120, 24);
    c.edtData->setDate(QDate::currentDate());
    rotulo(c.pnlConfirma, QStringLiteral("Taxa de juro ao dia"), 10, 40);
    c.edtjuro = edit(c.pnlConfirma, "edtjuro", 170, 40, 80);
    c.edtjuro->setAlignment(Qt::AlignRight);
    c.JrCap = new QRadioButton(QStringLiteral("Juro capitalizado"), c.pnlConfirma);
    c.JrCap->setObjectName(QStringLiteral("JrCap"));
    c.JrCap->setGeometry(10, 72, 200, 22);
    // The two radio buttons exclude each other because they share pnlConfirma as parent. Moving
    // one to another frame would let both be checked.
    c.JrCap->setChecked(true);
    c.jnCap = new QRadioButton(QString::fromUtf8("Juro não capitalizado"), c.pnlConfirma);
    c.jnCap->setObjectName(QStringLiteral("jnCap"));
    c.jnCap->setGeometry(10, 96, 200, 22);
    c.lblMulta = rotulo(c.pnlConfirma, QString(), 10, 124, 380);
    c.lblMulta->setObjectName(QStringLiteral("lblMulta"));
    rotulo(c.pnlConfirma, QStringLiteral("Valor pago"), 410, 8);
    c.edtPago = edit(c.pnlConfirma, "edtPago", 560, 8, 130);
    rotulo(c.pnlConfirma, l.desconto, 410, 40);
    c.edtDesconto = edit(c.pnlConfirma, l.nomeDesconto, 560, 40, 130);
    rotulo(c.pnlConfirma, QStringLiteral("Valor restante"), 410, 72);
    c.edtRestante = edit(c.pnlConfirma, l.nomeRestante, 560, 72, 130);
    c.edtRestante->setReadOnly(true);
    for (QLineEdit* e : {c.edtPago, c.edtDesconto, c.edtRestante}) {
        e->setAlignment(Qt::AlignRight);
        JanelaCaixa::dinheiro(e);
    }
    rotulo(c.pnlConfirma, QStringLiteral("Forma de pagamento"), 410, 104);
    c.edtForma = new QComboBox(c.pnlConfirma);
    c.edtForma->setObjectName(QStringLiteral("edtForma"));
    c.edtForma->setGeometry(560, 104, 180, 24);
    rotulo(c.pnlConfirma, l.historico, 410, 136);
    c.edtHis = edit(c.pnlConfirma, "edtHis", 560, 136, 300);
    c.edtHis->setMaxLength(50);
    JanelaCaixa::maiusculas(c.edtHis);
    c.Pancx = new QFrame(c.pnlConfirma);
    c.Pancx->setObjectName(QStringLiteral("Pancx"));
    c.Pancx->setGeometry(870, 4, 215, 60);
    rotulo(c.Pancx, QString::fromUtf8("Caixa balcão"), 4, 4);
    c.edtCX = new QComboBox(c.Pancx);
    c.edtCX->setObjectName(QStringLiteral("edtCX"));
    c.edtCX->setGeometry(4, 28, 205, 24);
    c.pnlCaixaGeral = new QFrame(c.pnlConfirma);
    c.pnlCaixaGeral->setObjectName(QStringLiteral("pnlCaixaGeral"));
    c.pnlCaixaGeral->setGeometry(870, 68, 215, 150);
    rotulo(c.pnlCaixaGeral, QStringLiteral("Plano de contas"), 4, 4);
    c.edtPlanoContas = edit(c.pnlCaixaGeral, "edtPlanoContas", 4, 28, 205);
    c.lblPlano = rotulo(c.pnlCaixaGeral, QString(), 4, 112, 205);
    c.lblPlano->setObjectName(QStringLiteral("lblPlano"));
    rotulo(c.pnlCaixaGeral, QString::fromUtf8("Conta bancária"), 4, 60);
    c.pc_Rec_Din = new QComboBox(c.pnlCaixaGeral);
    c.pc_Rec_Din->setObjectName(QStringLiteral("pc_Rec_Din"));
    c.pc_Rec_Din->setGeometry(4, 84, 205, 24);
    return c;
}

void carregaClientes(const Contexto& ctx, QComboBox* combo)
{
    combo->clear();
    // The name is what the user sees and the code travels as item data, which is what
    // selecionaCliente searches.
    for (const QVariantMap& c : ctx.modReceber().linhas(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO > 0"), {},
                                                        QStringLiteral("NOME"), QStringLiteral("CODIGO, NOME")))
        combo->addItem(c.value(QStringLiteral("NOME")).toString(), c.value(QStringLiteral("CODIGO")).toInt());
}

bool selecionaCliente(QComboBox* combo, int codigo)
{
    const int i = combo->findData(codigo);
    // A code missing from the list leaves the current selection as it was, so the caller has to
    // look at the result.
    if (i < 0) return false;
    combo->setCurrentIndex(i);
    return true;
}

void carregaCaixas(const Contexto& ctx, QComboBox* combo)
{
    combo->clear();
    // Boxes of type F are left out. The item data is the box number alone, so the operator's name
    // in the text can change without affecting the choice.
    for (const QVariantMap& c : ctx.modAplicativo().linhas(QStringLiteral("MOVCAIXA"), QStringLiteral("TIPO_CAIXA <> 'F'"), {},
                                                           QStringLiteral("NRO_CAI"), QStringLiteral("NRO_CAI, OPERADOR")))
        combo->addItem(c.value(QStringLiteral("NRO_CAI")).toString() + QStringLiteral(" - ") + c.value(QStringLiteral("OPERADOR")).toString().trimmed(),
                       c.value(QStringLiteral("NRO_CAI")).toInt());
}

void carregaContas(const Contexto& ctx, QComboBox* combo, const QString& padrao)
{
    combo->clear();
    // This blank entry with code 0 stands for no account. It goes in before the database is
    // touched, so the combo is never empty even when the connection fails.
    combo->addItem(QString(), 0);
    try {
        TdtmCaixaVKQ& caixa = ctx.modCaixa();
        caixa.dtmConectBanco(true);
        for (const QVariantMap& c : caixa.linhas(QStringLiteral("CONTAS_DINHEIRO"), QStringLiteral("COD_CON > 0"), {},
                                                 QStringLiteral("NOM_CON"), QStringLiteral("COD_CON, NOM_CON")))
            combo->addItem(c.value(QStringLiteral("NOM_CON")).toString().trimmed(), c.value(QStringLiteral("COD_CON")).toInt());
    } catch (const std::exception&) {
        // No cash-book database here: receipts post no money account.
    }
    // Text that isn't a number turns into 0 and so finds the blank entry; a code that isn't listed
    // gives -1 and falls back to the same entry. With "7" the account 7 is selected if it was
    // loaded.
    const int i = combo->findData(padrao.trimmed().toInt());
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

void carregaFormas(const Contexto& ctx, QComboBox* combo)
{
    combo->clear();
    QString outros;
    ctx.funcoesEmUso()->Nome_forma_Cx_outros(outros);
    // Only the default name is brought to the same capitals as the other entries; a name chosen by
    // the shop is shown as it was written.
    if (outros.toUpper() == QLatin1String("OUTROS")) outros = QStringLiteral("Outros");
    combo->addItems({QStringLiteral("Dinheiro"), QStringLiteral("Cartao Credito"), QStringLiteral("Cartao Debito"),
                     QStringLiteral("Cheque"), QStringLiteral("Cheque Pre"), QStringLiteral("Ticket"), outros});
}

bool ligado(const Contexto& ctx, const char* chave)
{
    return TextoParaBooleano(ctx.funcoesEmUso()->Busca_Valor_Referencia(QLatin1String(chave)));
}

QString ajuste(const Contexto& ctx, const char* chave) { return ctx.funcoesEmUso()->Busca_Valor_Referencia(QLatin1String(chave)); }

QTableWidget* novaGrade(QWidget* pai, const char* nome, const QList<ColunaGrade>& colunas)
{
    auto* g = new QTableWidget(pai);
    g->setObjectName(QLatin1String(nome));
    g->setColumnCount(int(colunas.size()));
    QStringList titulos;
    for (const ColunaGrade& c : colunas) titulos << QString::fromUtf8(c.titulo);
    g->setHorizontalHeaderLabels(titulos);
    // Each header item carries its field name, so a column can be traced to its field without
    // relying on the title. The labels must be set first, because that call creates the items that
    // horizontalHeaderItem returns here.
    for (int i = 0; i < colunas.size(); ++i) g->horizontalHeaderItem(i)->setData(Qt::UserRole, QLatin1String(colunas[i].campo));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

void preencheGrade(QTableWidget* grade, const QList<ColunaGrade>& colunas, const QList<QVariantMap>& linhas)
{
    // The columns must be the list given to novaGrade, in the same order, since the cells are
    // placed by index. Rows beyond the new count are dropped, and setItem replaces and deletes the
    // cells that were there.
    grade->setRowCount(int(linhas.size()));
    const QDate hoje = QDate::currentDate();
    for (int r = 0; r < linhas.size(); ++r) {
        // Due today isn't overdue yet. The colour below also needs a VLR_SALDO field in the row,
        // so a query that doesn't bring the balance shows no overdue rows.
        const bool vencida = linhas[r].value(QStringLiteral("DATA_VEN")).toDate().isValid() && linhas[r].value(QStringLiteral("DATA_VEN")).toDate() < hoje;
        for (int c = 0; c < colunas.size(); ++c) {
            const QVariant v = linhas[r].value(QLatin1String(colunas[c].campo));
            QString texto;
            Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter;
            // The type of the value decides the format: decimals as money on the right, dates as
            // day/month/year, anything else as trimmed text. A decimal that can't be read is shown
            // as zero.
            if (vk::isDecimal(v)) {
                texto = JanelaCaixa::textoValor(vk::decimalOf(v).value_or(vk::Decimal()));
                alinha = Qt::AlignRight | Qt::AlignVCenter;
            } else if (v.typeId() == QMetaType::QDate) {
                texto = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            } else {
                texto = v.toString().trimmed();
            }
            auto* item = new QTableWidgetItem(texto);
            item->setTextAlignment(alinha);
            // Overdue instalments in light red, as the receipt screens always showed them.
            if (vencida && linhas[r].contains(QStringLiteral("VLR_SALDO"))) item->setBackground(QColor(0xF2, 0x7C, 0x79));
            grade->setItem(r, c, item);
        }
    }
    // The widths the workstation kept stay; otherwise the columns fit what they show.
    if (!grade->property("layoutGuardado").toBool()) grade->resizeColumnsToContents();
    // The first row is selected only when there is no current one, so refilling the grid doesn't
    // throw the user back to the top.
    if (!linhas.isEmpty() && grade->currentRow() < 0) grade->selectRow(0);
}

namespace {

// Digits of a manager's amount field as cents; -1 when it is not a number.
qint64 centavosDoCampo(const QString& campo)
{
    const QString t = campo.trimmed();
    // A blank field counts as zero, so a missing surcharge adds nothing, while a blank approved
    // amount falls below the request and is refused. "1050" gives 1050 cents; "10,50" and "-5"
    // give -1.
    if (t.isEmpty()) return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok && v >= 0 ? v : -1;
}

// 1050 becomes "10.50" and 5 becomes "0.05", the cents padded to two digits. Meant for amounts of
// zero or more, as a negative one would put a sign in both halves.
QString textoCentavos(qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); }

// There is one fixed name in the data folder, so a new note replaces the previous one and only one
// payment can be pending here.
QString arquivoNotaTef() { return vk::os::dataFolder() + QStringLiteral("/RecebimentoTef.vkq"); }

void apagaNotaTef() { QFile::remove(arquivoNotaTef()); }

// The note of the payment about to be requested; false when it could not be written (then no
// card is charged: a stop could not be settled).
bool gravaNotaTef(const Contexto& ctx, const QString& documento, const QList<int>& chaves)
{
    // The highest receipt number before the charge. Receipts stored for this payment are expected
    // above it, which is how recebimentoTefGravado tells them from older receipts of the same
    // instalments; an empty table gives 0.
    qint64 desde = 0;
    try {
        ctx.modReceber().dtmConectBanco(true);
        desde = ctx.modReceber().primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("1 = 1"), {},
                                               QStringLiteral("COALESCE(MAX(ID_COD_REC), 0) AS ULTIMO"))
                    .value(QStringLiteral("ULTIMO")).toLongLong();
    } catch (const std::exception&) {
        return false;
    }
    QStringList lista;
    for (int c : chaves) lista << QString::number(c);
    // For document 123 with instalments 10 and 11 and last receipt 500, the lines are
    // documento=123, chaves=10,11 and desde=500. recebimentoTefGravado reads these same three
    // names, so both must change together.
    const QByteArray texto = (QStringLiteral("documento=") + documento.trimmed() + QStringLiteral("\nchaves=") + lista.join(QLatin1Char(','))
                              + QStringLiteral("\ndesde=") + QString::number(desde) + QStringLiteral("\n")).toUtf8();
    return vk::tef::gravaArquivoInteiro(arquivoNotaTef(), texto);
}

void avisa(const Contexto& ctx, const QString& texto)
{
    // Without dialogs in the context the message is dropped, so callers still have to report
    // failure through their return value.
    if (ctx.dialogosEmUso()) ctx.dialogosEmUso()->Confirma(texto, QStringLiteral("Mensagem"), 3);
}

} // namespace

// Answers true or false when it can tell whether the interrupted payment's receipt was stored, and
// nothing when there is no note, the note is for another document or the database can't be read.
// In the last two cases the note stays on disk for a later check.
std::optional<bool> recebimentoTefGravado(const Contexto& ctx, const QString& documento)
{
    QFile f(arquivoNotaTef());
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QMap<QString, QString> nota;
    // Each line is cut at its first equals sign, so a document number that contains another one is
    // kept whole.
    for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        nota.insert(l.section(QLatin1Char('='), 0, 0), l.section(QLatin1Char('='), 1));
    // Closed before the removal further down, because Windows refuses to delete a file that is
    // still open.
    f.close();
    if (nota.value(QStringLiteral("documento")) != documento.trimmed()) return std::nullopt;
    QStringList chaves;
    // The keys are joined into the SQL text, so each one is turned into an integer and back, and
    // whatever doesn't convert is left out.
    for (const QString& c : nota.value(QStringLiteral("chaves")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = c.toInt(&ok);
        if (ok) chaves << QString::number(n);
    }
    bool gravado = false;
    try {
        ctx.modReceber().dtmConectBanco(true);
        // An empty list skips the query, since IN () isn't valid SQL, and counts as not stored.
        // With desde=500 and key 10, a receipt 501 for instalment 10 makes this true.
        gravado = !chaves.isEmpty()
            && ctx.modReceber()
                       .primeiraLinha(QStringLiteral("CONTASRECEBIDAS"),
                                      QStringLiteral("ID_COD_REC > :d AND COD_BARRAS IN (") + chaves.join(QLatin1Char(',')) + QLatin1Char(')'),
                                      {{QStringLiteral("d"), nota.value(QStringLiteral("desde")).toLongLong()}}, QStringLiteral("COUNT(*) AS N"))
                       .value(QStringLiteral("N"))
                       .toInt()
                > 0;
    } catch (const std::exception&) {
        // Not readable now: the payment waits for a check that can tell.
        return std::nullopt;
    }
    // The question is answered only once: the note goes away here and a second call returns
    // nothing, so the caller must act on this result.
    apagaNotaTef();
    return gravado;
}

// Charges the card directly through the TEF manager. True means the charge is approved but still
// open: the caller stores the receipt and must then call concluiTef with the same c, telling it
// whether the store worked. False means that there is nothing for the caller to settle, as a
// charge refused for its amount has already been undone here.
bool ExecutarOperacaoTEF(const Contexto& ctx, const vk::Decimal& valor, const QString& documento, const QList<int>& chaves,
                         CobrancaTef& c, const MemoTef& memo)
{
    c = CobrancaTef();
    TfrmTEFSelect* seletor = frmTEFSelect;
    if (!LibFiscal || !seletor || seletor->QtdeTEF < 1) {
        avisa(ctx, QStringLiteral("Nenhum TEF ativo neste terminal.\r\nEscolha outra forma de pagamento."));
        return false;
    }
    // The receipt printer's communication, closed again whatever the outcome (an approved
    // payment prints its receipt after the store, which opens it again).
    struct Comunicacao {
        ~Comunicacao() { LibFiscal->Fiscal_EndComm(); }
    } comunicacao;
    seletor->InitCom(seletor->PortaImpressora);
    if (LibFiscal->Fiscal_ImpressoraEstaAtiva_TEF() != 1) {
        avisa(ctx, QString::fromUtf8("Impressora fiscal não esta ativa"));
        return false;
    }
    // Taken once and kept in c, so that the request and the later printing refer to the
    // transaction by the same moment.
    c.momento = vk::tef::AgoraTef();
    c.copias = seletor->NumViasCupom;
    const TdtmAplicativo* a = ctx.aplicativo;
    c.forma = a && !a->TefFormaCartao.isEmpty() ? a->TefFormaCartao : QStringLiteral("Cartao");
    // The choice is shown only when there are two or more TEF kinds. With a single one, TipoTEF is
    // used as the selector already holds it.
    if (seletor->QtdeTEF >= 2) {
        seletor->habilitaPainel(QStringLiteral("SELECIONA_BANDEIRA"));
        vk::ui::execModal(*seletor);
    }
    c.tipo = seletor->TipoTEF;
    c.documento = documento;
    // The web kinds charge through their companion program at the counter only.
    if (c.tipo != QLatin1String(vk::tef::kSitef) && c.tipo != QLatin1String(vk::tef::kPaygo)) {
        avisa(ctx, QString::fromUtf8("Este TEF não cobra contas por aqui.\r\nUse a cobrança com emissão da NFC-e."));
        return false;
    }
    c.sitef = c.tipo == QLatin1String(vk::tef::kSitef);
    TfrmTEFSitef* sitef = seletor->formSitef();
    TfrmTEF* discado = seletor->formTef();
    // concluiTef uses the form of the chosen kind without testing it again, so a missing form has
    // to stop the payment here, before the charge.
    if ((c.sitef && !sitef) || (!c.sitef && !discado)) return false;
    if (!seletor->ImpressoraHabilitada_TEF(LibFiscal->Modelo)) return false;
    if ((c.sitef ? sitef->VerificaGerenciadorPadrao(c.tipo) : discado->VerificaGerenciadorPadrao()) != 0) return false;
    // Written after the checks that can refuse the payment and right before the charge: earlier, a
    // refusal would leave a note with no payment behind it; later, a stop during the charge would
    // leave no trace.
    if (!gravaNotaTef(ctx, documento, chaves)) {
        avisa(ctx, QString::fromUtf8("Não foi possível preparar o pagamento com cartão. Nada foi cobrado."));
        return false;
    }
    // Starts as a failure, and only a 0 from the manager counts as approved. SiTef receives the
    // decimal amount, while the other manager receives it already converted to cents.
    int resultado = 1;
    if (c.sitef) {
        sitef->CnpjLoja = ctx.funcoesEmUso() ? SoNumeros(ctx.funcoesEmUso()->Load_CNPJ_Empresa(ctx.funcoesEmUso()->Load_Cod_Empresa().toInt())) : QString();
        resultado = sitef->RealizaTransacaoCRT(documento, QStringLiteral("CRT"), c.momento, QStringLiteral("EXTERNO"), {}, valor, vk::Decimal(),
                                               vk::Decimal(), c.tipo, QString());
    } else {
        resultado = discado->RealizaTransacaoCRT(documento, vk::tef::centavos(valor), QStringLiteral("CRT"), c.momento);
    }
    if (resultado != 0) {
        // No charge was approved, so the note must go, or the next check would take this attempt
        // for an interrupted payment.
        apagaNotaTef();
        return false;
    }
    // From this line on concluiTef will act on the charge, which the undo below depends on.
    c.aprovada = true;
    // The amount the card receipt says: the approved one (field 003, plus 200 on SiTef) when
    // above the request. An approval for less than asked, or no number, is undone: the
    // receipt is never stored for money not taken.
    const qint64 pedidos = vk::tef::centavos(valor).toLongLong();
    qint64 aprovados = c.sitef ? centavosDoCampo(sitef->Coleta_Valor_Da_Transacao(QStringLiteral("003"), QStringLiteral("000")))
                               : centavosDoCampo(discado->Coleta_Valor_Da_Transacao(QStringLiteral("003")));
    // 10000 in field 003 and 300 in field 200 make 10300 cents. An unreadable surcharge turns the
    // whole amount into -1, so it is refused instead of being taken for the plain value.
    if (c.sitef && aprovados >= 0) {
        const qint64 acrescimo = centavosDoCampo(sitef->Coleta_Valor_Da_Transacao(QStringLiteral("200"), QStringLiteral("000")));
        aprovados = acrescimo < 0 ? -1 : aprovados + acrescimo;
    }
    if (aprovados < pedidos) {
        // This undoes the charge, removes the note and clears aprovada, so a caller that still
        // calls concluiTef after the false result does nothing.
        concluiTef(c, false, memo);
        avisa(ctx, aprovados < 0 ? QString::fromUtf8("O TEF aprovou um valor que não confere.")
                                 : QStringLiteral("O TEF aprovou R$ %1, menos que os R$ %2 pedidos.")
                                       .arg(JanelaCaixa::textoValor(vk::Decimal::fromUnits(aprovados, 2)), JanelaCaixa::textoValor(valor.round(2))));
        return false;
    }
    // This can be above what was asked: a request of 100.00 approved with a 3.00 surcharge is kept
    // as "103.00" for the card receipt.
    c.textoPago = textoCentavos(std::max(pedidos, aprovados));
    return true;
}

QString textoCartaoSemBaixa(bool desfeito, const QString& parcelas, const QString& valor)
{
    // When the charge could not be undone the money was taken, so the text comes from
    // textoCobrancaSemBaixa; the sentence below would wrongly tell the user that the account is
    // merely still open.
    if (!desfeito) return textoCobrancaSemBaixa(parcelas, valor);
    return QStringLiteral("O recebimento de %1 não foi gravado: o pagamento de R$ %2 no cartão foi desfeito e a conta continua em aberto.")
        .arg(parcelas, valor);
}

// Settles the charge left open by ExecutarOperacaoTEF, and is to be called after the store, with
// gravou telling how it went. False means there was no approved charge to settle; true covers both
// the confirmed and the undone case, so it doesn't say which one happened.
bool concluiTef(CobrancaTef& c, bool gravou, const MemoTef& memo)
{
    if (!c.aprovada || !frmTEFSelect) return false;
    // Cleared before anything is sent, so a second call with the same c can't confirm or undo the
    // payment twice.
    c.aprovada = false;
    // Confirmed or undone from here (or kept as INTPOS.BKP to be sent again): nothing left to ask.
    struct Nota {
        ~Nota() { apagaNotaTef(); }
    } nota;
    TfrmTEFSitef* sitef = frmTEFSelect->formSitef();
    TfrmTEF* discado = frmTEFSelect->formTef();
    if (!gravou) {
        if (c.sitef) sitef->NaoConfirmaTransacao(c.tipo);
        else discado->NaoConfirmaTransacao();
        if (memo) memo(false, {});
        return true;
    }
    // A nonzero answer confirms at once and prints nothing; zero goes on to the printing below.
    if (c.sitef ? sitef->Tem_Cupom_para_Imprimir_28() : discado->Tem_Cupom_para_Imprimir_28()) {
        if (c.sitef) sitef->ConfirmaTransacao(c.tipo);
        else discado->ConfirmaTransacao();
        if (memo) memo(false, {});
        return true;
    }
    // Field 030 is the manager's message for the operator, shown while the receipt prints. When it
    // is blank, a fixed text asking to wait takes its place.
    const QString operador = c.sitef ? sitef->Coleta_Valor_Da_Transacao(QStringLiteral("030"), QStringLiteral("000"))
                                     : discado->Coleta_Valor_Da_Transacao(QStringLiteral("030"));
    if (memo) memo(true, operador.trimmed().isEmpty() ? QString::fromUtf8("AGUARDE IMPRESSÃO") : operador);
    // The communication opened for the charge was closed when ExecutarOperacaoTEF returned. Here
    // no guard object closes it, so a new return between this line and Fiscal_EndComm would leave
    // it open.
    frmTEFSelect->InitCom(frmTEFSelect->PortaImpressora);
    // The receipt is stored: a card receipt that does not print leaves the payment confirmed
    // all the same (it is printed again from the administrative functions).
    const int impresso = c.sitef ? sitef->ImprimeTransacaoCRT(c.forma, c.textoPago, c.documento, c.momento, c.copias, true, c.tipo, false)
                                 : discado->ImprimeTransacaoCRT(c.forma, c.textoPago, c.documento, c.momento, c.copias, false, false);
    // A nonzero result means the receipt didn't print, and the confirmation is then sent from
    // here. After a 0 this function sends none of its own.
    if (impresso != 0) {
        if (c.sitef) sitef->ConfirmaTransacao(c.tipo);
        else discado->ConfirmaTransacao();
    }
    LibFiscal->Fiscal_EndComm();
    if (memo) memo(false, {});
    return true;
}

void criaPainelTef(QWidget* janela, QFrame*& painel, QPlainTextEdit*& memo)
{
    // The panel is a child of the window placed at fixed coordinates, outside any layout, so it
    // can lie over the other controls. It stays hidden until mostraPainelTef shows it.
    painel = new QFrame(janela);
    painel->setObjectName(QStringLiteral("pnlTef"));
    painel->setFrameShape(QFrame::Box);
    painel->setGeometry(240, 200, 480, 140);
    auto* l = new QVBoxLayout(painel);
    memo = new QPlainTextEdit(painel);
    memo->setObjectName(QStringLiteral("memoTef"));
    memo->setReadOnly(true);
    QFont fonte = memo->font();
    fonte.setPointSize(14);
    fonte.setBold(true);
    memo->setFont(fonte);
    memo->setStyleSheet(QStringLiteral("color: #8B0000;"));
    l->addWidget(memo);
    painel->hide();
}

void mostraPainelTef(QFrame* painel, QPlainTextEdit* memo, bool mostra, const QString& texto, int topo)
{
    if (!mostra) {
        painel->hide();
        return;
    }
    memo->clear();
    memo->setPlainText(texto);
    painel->move(240, topo);
    // Raised so that controls created after the panel don't cover it.
    painel->raise();
    painel->show();
    // Painted immediately, because the card and printing calls that follow may hold the event loop
    // and the message would otherwise appear too late.
    painel->repaint();
}

// The result says whether the receipt may be stored, and cobrado whether a card was charged. True
// with cobrado false is a payment that needs no charge here; false means the store must not go
// ahead.
bool cobraCartao(const Contexto& ctx, QWidget* janela, const QString& forma, const vk::Decimal& valor, bool* cobrado,
                 const QString& documento, const QList<int>& chaves, CobrancaTef& tef, const MemoTef& memo)
{
    if (cobrado) *cobrado = false;
    // Reset in each case and filled only by the direct path. After a charge through the counter
    // aprovada stays false, so a later concluiTef call finds nothing to settle.
    tef = CobrancaTef();
    const TdtmAplicativo* a = ctx.aplicativo;
    // Without application data both TEF flags count as off.
    const CaminhoCartao c = caminhoCartao(forma, a && a->TefHabilitado, a && a->TefCodFormaPrz, ligado(ctx, "chk_band_cartao_PDV"),
                                          ligado(ctx, "chkRecebe_Tef_Nfce"));
    if (c == CaminhoCartao::Nenhum) return true;
    // Through the counter, which keeps its own pending check, receipt and NFC-e; or straight
    // through the TEF manager, confirmed after the store.
    const bool ok = c == CaminhoCartao::Frente ? TfrmReceberContasAgrupadas::ExecutarOperacaoTEF_NFCE(valor, janela)
                                               : ExecutarOperacaoTEF(ctx, valor, documento, chaves, tef, memo);
    if (cobrado) *cobrado = ok;
    return ok;
}

QByteArray linhaAutenticacao(const QString& data, const vk::Decimal& juros, const vk::Decimal& pago)
{
    const QString linha = QString(20, QLatin1Char(' ')) + data + QStringLiteral("  ") + ArredondaCasas(2, juros).toString()
        + QStringLiteral("  ") + ArredondaCasas(2, pago).toString();
    // The line is put between two printer mode commands, the second one following the line break
    // so that it affects only what is printed afterwards. Latin-1 gives one byte per character,
    // which keeps the 20-column margin and the spacing exact.
    return TfrmPrint::Compactacao(3) + linha.toLatin1() + QByteArrayLiteral("\r\n") + TfrmPrint::Compactacao(1);
}

namespace {

// The LPT number of "SOLICITAR": 1 to 9, 0 when cancelled.
int pedeLpt(QWidget* janela)
{
    QDialog d(janela);
    d.setObjectName(QStringLiteral("frmAutenticacao"));
    d.setWindowTitle(QString::fromUtf8("Autenticação"));
    auto* l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(QString::fromUtf8("porta de saída = LPT"), &d));
    auto* n = new QSpinBox(&d);
    n->setObjectName(QStringLiteral("edtPorta"));
    n->setRange(1, 9);
    n->setValue(1);
    l->addWidget(n);
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(b);
    // The spin box belongs to the dialog, which lives on the stack, so its value is read before
    // the function ends. Its range starts at 1, which leaves 0 free to mean cancelled.
    return vk::ui::execModal(d) == QDialog::Accepted ? n->value() : 0;
}

} // namespace

void autentica(const Contexto& ctx, QWidget* janela, const QString& data, const vk::Decimal& juros, const vk::Decimal& pago)
{
    // The context must have dialogs here, unlike in avisa, because the reference is taken without
    // a test.
    Tger_uteis& g = *ctx.dialogosEmUso();
    if (!ligado(ctx, "chkAutenticaCarne") || !g.Confirma(QStringLiteral("Autenticar documento ?"), QStringLiteral("Pergunta"), 12)) return;
    // Trimmed and put in capitals before the comparisons, so "lpt2 " works as LPT2; a blank
    // setting means LPT1.
    QString porta = ajuste(ctx, "edtportaAut_Carne").trimmed().toUpper();
    if (porta.isEmpty()) porta = QStringLiteral("LPT1");
    if (porta == QLatin1String("SOLICITAR")) {
        const int n = pedeLpt(janela);
        if (n == 0) return;
        porta = QStringLiteral("LPT%1").arg(n);
    }
    // Only the ports the setting offers: never a path typed elsewhere.
    static const QRegularExpression portas(QStringLiteral("^(LPT|COM)[1-9]$"));
    // LPT1 and COM9 pass; COM10, LPT0 or a file name end with the message and nothing is opened.
    if (!portas.match(porta).hasMatch()) {
        g.Confirma(QStringLiteral("Porta de autenticação inválida: ") + porta, QStringLiteral("Mensagem"), 3);
        return;
    }
    const QByteArray bytes = linhaAutenticacao(data, juros, pago);
    // Each pass opens the port again with a new PortOutput and sends the same bytes, for as long
    // as the user asks for another copy. A failure to open or write shows the reason and ends the
    // loop without offering a repeat.
    do {
        QString erro;
        vk::report::PortOutput saida;
        if (!saida.open(porta, false, &erro) || !saida.write(bytes, &erro)) {
            g.Confirma(QString::fromUtf8("Não foi possível autenticar na porta ") + porta + QStringLiteral(": ") + erro,
                       QStringLiteral("Mensagem"), 3);
            return;
        }
    } while (g.Confirma(QStringLiteral("Autenticar novamente ?"), QStringLiteral("Pergunta"), 12));
}

} // namespace vk::receber
