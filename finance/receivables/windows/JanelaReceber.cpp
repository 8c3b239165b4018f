#include "JanelaReceber.h"

#include "finance/receivables/ReceberContasAgrupadas.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <devices/drivers/frmPrint.h>
#include <platform/report/TextOutput.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vk::receber {

void carregaClientes(const Contexto& ctx, QComboBox* combo)
{
    combo->clear();
    for (const QVariantMap& c : ctx.modReceber().linhas(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO > 0"), {},
                                                        QStringLiteral("NOME"), QStringLiteral("CODIGO, NOME")))
        combo->addItem(c.value(QStringLiteral("NOME")).toString(), c.value(QStringLiteral("CODIGO")).toInt());
}

bool selecionaCliente(QComboBox* combo, int codigo)
{
    const int i = combo->findData(codigo);
    if (i < 0) return false;
    combo->setCurrentIndex(i);
    return true;
}

void carregaCaixas(const Contexto& ctx, QComboBox* combo)
{
    combo->clear();
    for (const QVariantMap& c : ctx.modAplicativo().linhas(QStringLiteral("MOVCAIXA"), QStringLiteral("TIPO_CAIXA <> 'F'"), {},
                                                           QStringLiteral("NRO_CAI"), QStringLiteral("NRO_CAI, OPERADOR")))
        combo->addItem(c.value(QStringLiteral("NRO_CAI")).toString() + QStringLiteral(" - ") + c.value(QStringLiteral("OPERADOR")).toString().trimmed(),
                       c.value(QStringLiteral("NRO_CAI")).toInt());
}

void carregaContas(const Contexto& ctx, QComboBox* combo, const QString& padrao)
{
    combo->clear();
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
    const int i = combo->findData(padrao.trimmed().toInt());
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

void carregaFormas(const Contexto& ctx, QComboBox* combo)
{
    combo->clear();
    QString outros;
    ctx.funcoesEmUso()->Nome_forma_Cx_outros(outros);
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
    grade->setRowCount(int(linhas.size()));
    const QDate hoje = QDate::currentDate();
    for (int r = 0; r < linhas.size(); ++r) {
        const bool vencida = linhas[r].value(QStringLiteral("DATA_VEN")).toDate().isValid() && linhas[r].value(QStringLiteral("DATA_VEN")).toDate() < hoje;
        for (int c = 0; c < colunas.size(); ++c) {
            const QVariant v = linhas[r].value(QLatin1String(colunas[c].campo));
            QString texto;
            Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter;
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
    grade->resizeColumnsToContents();
    if (!linhas.isEmpty() && grade->currentRow() < 0) grade->selectRow(0);
}

bool cobraCartao(const Contexto& ctx, QWidget* janela, const QString& forma, const vk::Decimal& valor, bool* cobrado)
{
    if (cobrado) *cobrado = false;
    const TdtmAplicativo* a = ctx.aplicativo;
    const CaminhoCartao c = caminhoCartao(forma, a && a->TefHabilitado, a && a->TefCodFormaPrz, ligado(ctx, "chk_band_cartao_PDV"),
                                          ligado(ctx, "chkRecebe_Tef_Nfce"));
    if (c == CaminhoCartao::Nenhum) return true;
    // The card is charged at the counter, which keeps its own pending check, receipt and NFC-e.
    const bool ok = TfrmReceberContasAgrupadas::ExecutarOperacaoTEF_NFCE(valor, janela);
    if (cobrado) *cobrado = ok;
    return ok;
}

QByteArray linhaAutenticacao(const QString& data, const vk::Decimal& juros, const vk::Decimal& pago)
{
    const QString linha = QString(20, QLatin1Char(' ')) + data + QStringLiteral("  ") + ArredondaCasas(2, juros).toString()
        + QStringLiteral("  ") + ArredondaCasas(2, pago).toString();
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
    return vk::ui::execModal(d) == QDialog::Accepted ? n->value() : 0;
}

} // namespace

void autentica(const Contexto& ctx, QWidget* janela, const QString& data, const vk::Decimal& juros, const vk::Decimal& pago)
{
    Tger_uteis& g = *ctx.dialogosEmUso();
    if (!ligado(ctx, "chkAutenticaCarne") || !g.Confirma(QStringLiteral("Autenticar documento ?"), QStringLiteral("Pergunta"), 12)) return;
    QString porta = ajuste(ctx, "edtportaAut_Carne").trimmed().toUpper();
    if (porta.isEmpty()) porta = QStringLiteral("LPT1");
    if (porta == QLatin1String("SOLICITAR")) {
        const int n = pedeLpt(janela);
        if (n == 0) return;
        porta = QStringLiteral("LPT%1").arg(n);
    }
    // Only the ports the setting offers: never a path typed elsewhere.
    static const QRegularExpression portas(QStringLiteral("^(LPT|COM)[1-9]$"));
    if (!portas.match(porta).hasMatch()) {
        g.Confirma(QStringLiteral("Porta de autenticação inválida: ") + porta, QStringLiteral("Mensagem"), 3);
        return;
    }
    const QByteArray bytes = linhaAutenticacao(data, juros, pago);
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
