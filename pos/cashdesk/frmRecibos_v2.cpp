#include "frmRecibos_v2.h"

#include <core/base/ValorPorExtenso.h>

#include <core/base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/ui/RadioGroup.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTime>

namespace {

// The amount in words followed by " *" marks, cut into the receipt's two pieces.
QPair<QString, QString> porExtenso(const vk::Decimal& valor, int estrelas, int corte1, int corte2)
{
    const QString t = ValorPorExtenso(valor) + QStringLiteral(" *").repeated(estrelas);
    return {t.left(corte1), t.mid(corte1, corte2 - corte1)};
}

QString ajusta(const QString& t, int n)
{
    return (t + QString(n, QLatin1Char(' '))).left(n);
}

// A column of the current company's row, trimmed; empty without one.
QString empresa(const Contexto& ctx, const char* coluna)
{
    if (!ctx.gerencia || !ctx.gerencia->tblEmpresa.Active() || ctx.gerencia->tblEmpresa.IsEmpty())
        return {};
    const vk::db::Field f = ctx.gerencia->tblEmpresa.FindField(QLatin1String(coluna));
    return f.valid() ? f.AsString().trimmed() : QString();
}

QString dataPorExtenso(const QDate& d)
{
    return QStringLiteral(" %1 de %2 de %3.").arg(d.day()).arg(NomeDoMes(d.month())).arg(d.year());
}

} // namespace

TfrmRecibos_v2::TfrmRecibos_v2(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmRecibos_v2"), QStringLiteral("Recibos"), parent), m_ctx(ctx)
{
    resize(600, 300);
    auto campo = [this](const QString& rotulo, int y, const char* nome) {
        auto* l = new QLabel(rotulo, corpo);
        l->setGeometry(20, y, 100, 22);
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QLatin1String(nome));
        e->setGeometry(120, y, 440, 24);
        return e;
    };
    edtCliente = campo(QStringLiteral("Cliente"), 10, "edtCliente");
    edtValor = campo(QStringLiteral("Valor"), 40, "edtValor");
    edtData = new QDateEdit(QDate::currentDate(), corpo);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setGeometry(120, 70, 120, 24);
    edtH1 = campo(QStringLiteral("Historico"), 100, "edtH1");
    edtH2 = campo(QString(), 130, "edtH2");
    edtCxa = new vk::ui::RadioGroup(QString(), corpo);
    edtCxa->setObjectName(QStringLiteral("edtCxa"));
    edtCxa->setItens({{QStringLiteral("Pagamento"), QStringLiteral("0")}, {QStringLiteral("Recebimento"), QStringLiteral("1")}}, 2);
    edtCxa->setGeometry(120, 160, 300, 50);
    edtCxa->setCurrentIndex(1);
}

int TfrmRecibos_v2::modelo() const
{
    return (QStringLiteral("0") + m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("edtMod_ReciboCaixa")).left(2)).toInt();
}

void TfrmRecibos_v2::linhasDoPagador()
{
    m_linhaFone.clear();
    m_linhaEndereco.clear();
    m_linhaCidade.clear();
    const auto linhas = [this](const QVariantMap& c, const char* fone, const char* end, const char* bai, const char* cid, const char* uf) {
        const auto v = [&](const char* k) { return c.value(QLatin1String(k)).toString().trimmed(); };
        m_linhaFone = QStringLiteral("Fone: ") + v(fone);
        m_linhaEndereco = v(end) + QLatin1Char(' ') + v(bai);
        m_linhaCidade = v(cid) + QStringLiteral(" / ") + v(uf);
    };
    if (CodigoCliente > 0 && m_ctx.receber)
        linhas(m_ctx.receber->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"),
                                            {{QStringLiteral("c"), CodigoCliente}}),
               "FONE1", "ENDERECO", "BAIRRO", "CIDADE", "UF");
    if (CodigoCadastro > 0)
        linhas(m_ctx.modAplicativo().primeiraLinha(QStringLiteral("CAD_CONTAS_PAGAR"), QStringLiteral("COD_CAD = :c"),
                                                   {{QStringLiteral("c"), CodigoCadastro}}),
               "FONE1_CAD", "END_CAD", "BAI_CAD", "CID_CAD", "UF_CAD");
}

void TfrmRecibos_v2::btnImprimirClick()
{
    linhasDoPagador();
    switch (modelo()) {
    case 1:
    case 5: ModeloRDPrint1(80); break;
    case 2: ModeloRDPrint1(135); break;
    case 4: ModeloRDPrint4(); break;
    default: break; // a model this program does not print: nothing, as an empty setting
    }
    CodigoCliente = 0;
    CodigoCadastro = 0;
}

void TfrmRecibos_v2::ModeloRDPrint1(int largura)
{
    TfrmRdp& r = *frmRdp;
    const auto e = [this](const char* k) { return empresa(m_ctx, k); };
    const bool recebimento = edtCxa->currentIndex() == 1;
    const vk::Decimal valor = valorDigitado(edtValor).value_or(vk::Decimal());
    const QString moeda = QStringLiteral("R$ ") + textoValor(valor);
    const bool largo = largura == 135;
    r.RDPAbrir(true, 6, largura, 1, 33, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    r.RDPCabecalho_sem_Nome(QString());
    r.RDPLinha(4, 10, false, QStringLiteral("E"), QStringLiteral(" Empresa:  ") + e("NOME"));
    r.RDPLinha(5, 10, false, QStringLiteral("E"), QString::fromUtf8("Endereço:  ") + e("ENDERECO"));
    r.RDPLinha(6, 21, false, QStringLiteral("E"), e("CIDADEUF"));
    r.RDPLinha(7, 10, false, QStringLiteral("E"), QStringLiteral("   CNPJ:   ") + e("CNPJ"));
    r.RDPLinha(7, 45, false, QStringLiteral("E"), QStringLiteral("IE:   ") + e("IE"));
    const QString hora = QStringLiteral("Hora: ") + QTime::currentTime().toString(QStringLiteral("HH:mm"));
    r.RDPLinha(7, largo ? 75 : 69, false, largo ? QStringLiteral("D") : QStringLiteral("E"), hora);
    r.RDPLinha(9, 1, false, QStringLiteral("E"), QString(largo ? 75 : largura, QLatin1Char('-')));
    if (ReciboCaixa)
        r.RDPLinha(10, largo ? 27 : 30, false, QStringLiteral("E"), QStringLiteral("R E C I B O  DE  C A I X A"));
    else
        r.RDPLinha(10, largo ? 39 : 36, false, QStringLiteral("E"), QStringLiteral("R E C I B O"));
    r.RDPLinha(11, largo ? 27 : 30, false, QStringLiteral("E"), QString(largo ? 26 : 27, QLatin1Char('-')));
    r.RDPLinha(12, 75, false, QStringLiteral("D"), moeda);
    int l = 13;
    if (!ReciboCaixa) {
        r.RDPLinha(l++, 10, false, QStringLiteral("E"),
                   QStringLiteral("Recebi(emos) de ") + (recebimento ? edtCliente->text() : e("NOME")));
        if (recebimento && (CodigoCliente > 0 || CodigoCadastro > 0) && !m_linhaFone.isEmpty()) {
            for (const QString& t : {m_linhaFone, m_linhaEndereco, m_linhaCidade})
                r.RDPLinha(l++, 10, false, QStringLiteral("E"), t);
        }
    }
    const auto [p1, p2] = porExtenso(valor, largo ? 75 : 80, 60, 135);
    r.RDPLinha(l++, 5, false, QStringLiteral("E"), ReciboCaixa ? p1 : QStringLiteral("a quantia de ") + p1);
    r.RDPLinha(l++, 5, false, QStringLiteral("E"), p2);
    if (!ReciboCaixa) {
        r.RDPLinha(l++, 5, false, QStringLiteral("E"), QStringLiteral("proveniente ao pagamento de, ") + ajusta(edtH1->text(), 43));
        const QString h2 = edtH2->text();
        if (h2.size() <= 43)
            r.RDPLinha(l++, 34, false, QStringLiteral("E"), ajusta(h2, 43));
        else
            r.RDPLinha(l++, 5, false, QStringLiteral("E"), ajusta(h2, 75));
        r.RDPLinha(l++, 5, false, QStringLiteral("E"), ajusta(TextoAdicional, 75));
        l += TextoAdicional.isEmpty() ? 2 : 1;
    } else {
        const int pedaco = largo ? 70 : 80;
        r.RDPLinha(l++, 5, false, QStringLiteral("E"), edtH1->text().left(pedaco));
        if (!largo || edtH1->text().size() > pedaco)
            r.RDPLinha(l++, 5, false, QStringLiteral("E"), edtH1->text().mid(pedaco, pedaco));
    }
    r.RDPLinha(l, largo ? 60 : 65, false, QStringLiteral("D"), e("CIDADEUF") + QLatin1Char(',') + dataPorExtenso(edtData->date()));
    l += 2;
    r.RDPLinha(l++, 10, false, QStringLiteral("E"), QString(60, QLatin1Char('-')));
    r.RDPLinha(l, 10, false, QStringLiteral("E"), recebimento ? e("NOME") : edtCliente->text());
    r.RDPFechar();
}

void TfrmRecibos_v2::ModeloRDPrint4()
{
    TfrmRdp& r = *frmRdp;
    const auto e = [this](const char* k) { return empresa(m_ctx, k); };
    const bool recebimento = edtCxa->currentIndex() == 1;
    const vk::Decimal valor = valorDigitado(edtValor).value_or(vk::Decimal());
    int avanco = (QStringLiteral("0") + m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("Linha_Eject_CNF")).trimmed()).toInt();
    if (avanco <= 0)
        avanco = 4;
    const QString traco(40, QLatin1Char('-'));
    r.RDPAbrir(true, 6, 55, 1, 33, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    int l = 5;
    r.RDPLinha(l++, 1, false, QStringLiteral("E"), traco);
    for (const char* k : {"NOME", "ENDERECO", "CIDADEUF"})
        r.RDPLinha(l++, 3, false, QStringLiteral("E"), e(k));
    r.RDPLinha(l++, 3, false, QStringLiteral("E"), e("CNPJ") + QLatin1Char(' ') + e("IE") + QStringLiteral("  ") + QTime::currentTime().toString(QStringLiteral("HH:mm")));
    ++l;
    r.RDPLinha(l++, 1, false, QStringLiteral("E"), traco);
    if (ReciboCaixa)
        r.RDPLinha(l++, 6, false, QStringLiteral("E"), QStringLiteral("R E C I B O  DE  C A I X A"));
    else
        r.RDPLinha(l++, 15, false, QStringLiteral("E"), QStringLiteral("R E C I B O"));
    r.RDPLinha(l++, 1, false, QStringLiteral("E"), traco);
    r.RDPLinha(l++, 40, false, QStringLiteral("D"), QStringLiteral("R$ ") + textoValor(valor));
    if (!ReciboCaixa) {
        r.RDPLinha(l++, 10, false, QStringLiteral("E"), QStringLiteral("Recebi(emos) de ") + (recebimento ? edtCliente->text() : e("NOME")));
        if (recebimento && (CodigoCliente > 0 || CodigoCadastro > 0) && !m_linhaFone.isEmpty())
            for (const QString& t : {m_linhaFone, m_linhaEndereco, m_linhaCidade})
                r.RDPLinha(l++, 1, false, QStringLiteral("E"), t);
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), QStringLiteral("a quantia de "));
    }
    const auto [p1, p2] = porExtenso(valor, 40, 39, 78);
    r.RDPLinha(l++, 1, false, QStringLiteral("E"), p1);
    r.RDPLinha(l++, 1, false, QStringLiteral("E"), p2);
    if (!ReciboCaixa) {
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), QStringLiteral("proveniente ao pagamento de, "));
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), ajusta(edtH1->text(), 40));
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), ajusta(edtH2->text(), 40));
        if (!TextoAdicional.isEmpty())
            r.RDPLinha(l++, 1, false, QStringLiteral("E"), ajusta(TextoAdicional, 40));
        l += 2;
    } else {
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), edtH1->text().left(40));
        if (edtH1->text().size() > 40)
            r.RDPLinha(l++, 1, false, QStringLiteral("E"), edtH1->text().mid(40, 40));
    }
    r.RDPLinha(l, 1, false, QStringLiteral("E"), e("CIDADEUF") + QStringLiteral(", ") + edtData->date().toString(QStringLiteral("dd/MM/yyyy")));
    l += 2;
    r.RDPLinha(l++, 1, false, QStringLiteral("E"), traco);
    r.RDPLinha(l++, 10, false, QStringLiteral("E"), recebimento ? e("NOME") : edtCliente->text());
    for (int i = 0; i < avanco; ++i)
        r.RDPLinha(l++, 1, false, QStringLiteral("E"), QString(10, QLatin1Char(' ')));
    r.RDPLinha(l, 1, false, QStringLiteral("E"), QStringLiteral("."));
    r.RDPFechar();
}
