// Bank return files on the test's databases and real files: each file is written by the test
// field by field at the positions of the bank's public layout (Banco do Brasil's CNAB 240
// collection layout packaged in tests/finance/layouts, its return part), never by the readers.
// What a reading shows (the slips found in their four nosso-número forms, the texts of
// FEBRABAN's code lists shipped with the program), the files refused whole, and the settlement:
// total, partial with Yes and No, more than due, a slip found only by its key, a title only by
// customer, title and instalment, one file settled twice, two workstations at once and a
// refused commit, each payment settled exactly once.
#include "finance/receivables/returns/BaixaRetorno.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/receivables/returns/LeituraRetorno.h"
#include "finance/receivables/returns/frmBoletosLerRetorno_V2.h"
#include <core/LayoutGrade.h>
#include "core/frmBuscaCXContasCaixa.h"
#include "tests/support/ScriptedDialogs.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/finance/LayoutsCnab.h"
#include "tests/support/FalhaCommit.h"
#include "tests/support/ProcessoFilho.h"

#include <data/Operacao.h>
#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <finance/receivables/RecebimentoRegras.h>

#include <platform/db/MemTable.h>
#include <platform/report/ReportDocument.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <memory>
#include <optional>
#include <QFile>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <map>
#include <thread>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using namespace vk::retorno;
using vk::literals::operator""_dec;
using vk::test::cnab::CampoLayout;
using vk::test::cnab::Layout;
using vk::test::cnab::leLayout;

namespace {

// The contents of a record by field name ("nome@inicio" for a name the record uses twice).
using Valores = std::vector<std::pair<const char*, QString>>;

// A record as the bank writes it: every field of the layout, a given value zero-filled on the
// left (numeric) or blank-filled on the right, the others zeros or blanks.
QString registro(const Layout& layout, const char* nome, const Valores& valores, int largura = 240)
{
    const auto it = layout.find(QLatin1String(nome));
    if (it == layout.end()) {
        ADD_FAILURE() << "record " << nome << " missing from the layout file";
        return {};
    }
    QString l;
    for (const CampoLayout& c : it->second) {
        EXPECT_EQ(c.inicio, l.size() + 1) << nome << "." << c.nome.toStdString();
        const QString* v = nullptr;
        for (const auto& [k, x] : valores)
            if (c.nome + QLatin1Char('@') + QString::number(c.inicio) == QLatin1String(k)) v = &x;
        if (!v)
            for (const auto& [k, x] : valores)
                if (c.nome == QLatin1String(k)) v = &x;
        QString s = v ? *v : QString();
        if (c.numerico && (v || s.isEmpty())) s = s.rightJustified(c.largura(), QLatin1Char('0'));
        EXPECT_LE(s.size(), c.largura()) << nome << "." << c.nome.toStdString();
        l += s.leftJustified(c.largura(), QLatin1Char(' '), true);
    }
    EXPECT_EQ(l.size(), largura) << nome;
    return l;
}

QString cents(const vk::Decimal& v) { return QString::number(v.round(2).toString().remove(QLatin1Char('.')).toLongLong()); }

// One title reported by the bank.
struct Titulo {
    QString identificacao; // nosso número field 38-57
    int movimento = 6;
    vk::Decimal nominal, pago;
    QString data = QStringLiteral("05012027");
    int movimentoU = 6;
    QString motivos;       // 214-223
    QString sacado;        // 154-157
    QString complemento;
    bool segmentoY = false; // followed by FEBRABAN's optional segment Y
    vk::Decimal tarifa{};   // T: the fee charged
    vk::Decimal juros{}, desconto{}, abatimento{}; // U: what the bank declares beside the payment
};

// A Banco do Brasil CNAB 240 return file: header, one batch of T and U segments, trailers.
QStringList arquivoBB(const Layout& lay, const QList<Titulo>& titulos, const QString& banco = QStringLiteral("1"))
{
    QStringList l;
    l << registro(lay, "header_arquivo",
                  {{"codigo_banco", banco}, {"tipo_registro", "0"}, {"tipo_inscricao_empresa", "2"}, {"numero_inscricao_empresa", "12345678000195"},
                   {"numero_convenio", "1234567"}, {"numero_carteira_cobranca", "17"}, {"agencia_mantenedora_conta", "1234"},
                   {"numero_conta_corrente", "12345"}, {"nome_empresa", "LOJA DO JOAO"}, {"nome_banco", "BANCO DO BRASIL S.A."},
                   {"codigo_remessa_retorno", "2"}, {"data_geracao_arquivo", "06012027"}, {"numero_sequencial_arquivo", "15"},
                   {"versao_layout_arquivo", "084"}});
    l << registro(lay, "header_lote",
                  {{"codigo_banco", banco}, {"lote_servico", "1"}, {"tipo_registro", "1"}, {"tipo_operacao", "T"}, {"tipo_servico", "1"},
                   {"versao_layout_lote", "043"}, {"tipo_inscricao_empresa", "2"}, {"nome_empresa", "LOJA DO JOAO"}});
    int n = 0;
    for (const Titulo& t : titulos) {
        l << registro(lay, "segmento_t",
                      {{"codigo_banco", banco}, {"lote_servico", "1"}, {"tipo_registro", "3"}, {"numero_registro", QString::number(++n)},
                       {"codigo_segmento", "T"}, {"codigo_movimento", QString::number(t.movimento)}, {"identificacao_titulo", t.identificacao},
                       {"codigo_carteira", "7"}, {"data_vencimento", "10012027"}, {"valor_nominal", cents(t.nominal)},
                       {"nome", "CLIENTE"}, {"valor_tarifa_custas", cents(t.tarifa)}, {"identificacao_rejeicoes", t.motivos}});
        l << registro(lay, "segmento_u",
                      {{"codigo_banco", banco}, {"lote_servico", "1"}, {"tipo_registro", "3"}, {"numero_registro", QString::number(++n)},
                       {"codigo_segmento", "U"}, {"codigo_movimento", QString::number(t.movimentoU)}, {"valor_pago", cents(t.pago)},
                       {"valor_liquido", cents(t.pago)}, {"data_ocorrencia@138", t.data}, {"data_efetivacao_credito", t.data},
                       {"codigo_ocorrencia", t.sacado}, {"complemento_ocorrencia", t.complemento}, {"juros_multa_encargos", cents(t.juros)},
                       {"valor_desconto_concedido", cents(t.desconto)}, {"valor_abatimento_concedido", cents(t.abatimento)}});
        // Segment Y (FEBRABAN's optional detail): control fields, "Y" and its kind "01", blanks.
        if (t.segmentoY)
            l << (banco.rightJustified(3, QLatin1Char('0')) + QStringLiteral("00013") + QStringLiteral("%1").arg(++n, 5, 10, QLatin1Char('0')) +
                   QStringLiteral("Y 01"))
                     .leftJustified(240, QLatin1Char(' '));
    }
    l << registro(lay, "trailer_lote",
                  {{"codigo_banco", banco}, {"lote_servico", "1"}, {"tipo_registro", "5"}, {"quantidade_registros_lote", QString::number(n + 2)}});
    l << registro(lay, "trailer_arquivo",
                  {{"codigo_banco", banco}, {"lote_servico", "9999"}, {"tipo_registro", "9"}, {"quantidade_lotes_arquivo", "1"},
                   {"quantidade_registros_arquivo", QString::number(n + 4)}});
    return l;
}

class RetornoTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        ASSERT_TRUE(pasta.isValid());
        bb = leLayout(QStringLiteral("bb-cnab240/cobranca.yml"), "retorno");
        ASSERT_FALSE(bb.empty()) << "layout file not beside the test program";
        if (vk::test::DbFixture::bancosDoPai()) return; // a child works on its parent's databases
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (50, 'JOSE DA SILVA')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // The code lists as the program ships them, beside the test program.
    QString pastaCodigos() const { return QCoreApplication::applicationDirPath(); }

    QString grava(const QString& nome, const QStringList& linhas, const QString& fimDeLinha = QStringLiteral("\r\n"))
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join(fimDeLinha) + fimDeLinha).toLatin1());
        return caminho;
    }
    // An open instalment and its Banco do Brasil slip; answers the key.
    int boleto(const QString& titulo, int parcela, const vk::Decimal& valor, const QString& nossoNumero, int banco = 1)
    {
        {
            vk::test::DadosDoTeste dados{receber.get()};
            receber->INSERTCONTA(50, 3, parcela, 3, QStringLiteral("F"), titulo, QStringLiteral("obs ") + titulo, QStringLiteral("JOSE DA SILVA"),
                                 QDate(2026, 12, 5), QDate(2027, 1, 10), valor, 300_dec, 0_dec, 0_dec, QStringLiteral("CF"), QStringLiteral("7"),
                                 QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1.1.1"));
        }
        EXPECT_TRUE(receber->dtmReceberCommit());
        const int cb = rec(QStringLiteral("SELECT MAX(COD_BARRAS) FROM CONTASARECEBER")).toInt();
        rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NOSSONUMERO, NOMESACADO, NRO_TIT, NRO_PAR, VALORBOLETO, "
                           "DATAEMISSAO, DATAVENCIMENTO) VALUES (:k, 50, :b, :nn, 'JOSE DA SILVA', :t, :p, :v, '2026-12-05', '2027-01-10')"),
            {{"k", cb}, {"b", banco}, {"nn", nossoNumero}, {"t", titulo}, {"p", parcela}, {"v", valor}});
        EXPECT_TRUE(receber->dtmReceberCommit());
        return cb;
    }
    Leitura le(const QString& caminho) { return leArquivo(*receber, caminho, pastaCodigos()); }
    ResultadoBaixa baixa(Leitura& l, std::function<bool(const LinhaRetorno&, const QVariantMap&)> parcial = {})
    {
        OpcoesBaixa o;
        o.baixaParcial = std::move(parcial);
        return baixaRetorno(contexto(), *funcoes, l, o);
    }
    QStringList abertas() { return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, VLR_SALDO FROM CONTASARECEBER ORDER BY 1, 2")); }
    QStringList recebidas()
    {
        return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, VLR_PAG, DATA_PAG, NRO_CAIXA, OBS_PAG, FORMA_PAG FROM CONTASRECEBIDAS "
                                                 "ORDER BY ID_COD_REC"));
    }
    QStringList estados(const Leitura& l)
    {
        QStringList s;
        for (const LinhaRetorno& r : l.linhas) s << r.nossoNumero + QLatin1Char(':') + r.baixaTmp;
        return s;
    }

    QTemporaryDir pasta;
    Layout bb;
};

} // namespace

TEST(RetornoCodigos, ListLinesQuotedZeroFilledAndWithoutEquals)
{
    const QStringList primeiro = {QStringLiteral("sem igual 07"), QStringLiteral("'02'=Entrada Confirmada"), QStringLiteral("‘06’ = Liquidação "),
                                  QStringLiteral("0009=Baixa=resto"), QStringLiteral("9=Segunda baixa")};
    struct Caso {
        int codigo;
        const char* texto;
    } casos[] = {{2, "Entrada Confirmada"}, {6, "Liquidação"}, {9, "Baixa"}, {7, ""}, {0, ""}, {5, ""}};
    for (const Caso& c : casos) EXPECT_EQ(ListasCodigos::procura(primeiro, c.codigo, true), QString::fromUtf8(c.texto)) << c.codigo;
    // Text first: a line without "=" never matches.
    const QStringList sacado = {QStringLiteral("Sacado 0101 sem igual"), QStringLiteral("Sacado alega que não recebeu a mercadoria='0101'")};
    EXPECT_EQ(ListasCodigos::procura(sacado, 101, false), QStringLiteral("Sacado alega que não recebeu a mercadoria"));
    EXPECT_EQ(ListasCodigos::procura(sacado, 102, false), QString());
    EXPECT_EQ(ListasCodigos::codigoDe(QStringLiteral("'A1'")), 1);
    EXPECT_EQ(ListasCodigos::codigoDe(QStringLiteral("  ")), 0);

    // The lists shipped with the program, as FEBRABAN's layout words them.
    const ListasCodigos listas(QCoreApplication::applicationDirPath());
    EXPECT_TRUE(listas.faltando().isEmpty()) << listas.faltando().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(listas.ocorrencia(6), QStringLiteral("Liquidação"));
    EXPECT_EQ(listas.ocorrencia(17), QStringLiteral("Liquidação Após Baixa ou Liquidação Título Não Registrado"));
    EXPECT_EQ(listas.ocorrencia(63), QStringLiteral("Título Sustado Judicialmente"));
    EXPECT_EQ(listas.ocorrencia(16), QString());
    EXPECT_EQ(listas.motivo(8, 3), QStringLiteral("Nosso Número Inválido"));
    EXPECT_EQ(listas.motivo(4, 28), QStringLiteral("Tarifa de Protesto"));
    EXPECT_EQ(listas.motivo(1, 6), QStringLiteral("Por Saldo"));
    EXPECT_EQ(listas.motivo(37, 17), QStringLiteral("Liquidado por meio de Central de Atendimento (Telefone)"));
    EXPECT_EQ(listas.motivo(1, 4), QString()); // movement 04 has no motive list
    EXPECT_EQ(listas.ocorrenciaSacado(304), QStringLiteral("Sacado alega que pagará o título em:"));
    EXPECT_EQ(ListasCodigos(QStringLiteral("/nenhuma/pasta")).faltando(), kListasCodigos);
}

TEST(RetornoBanco, TheFirstLineTellsTheBank)
{
    const auto l400 = [](const char* b, const char* conv = "", const char* nome = "") {
        QString x = QStringLiteral("02RETORNO01COBRANCA").leftJustified(400, QLatin1Char(' '));
        x.replace(76, 3, QLatin1String(b));
        if (*conv) x.replace(39, 7, QLatin1String(conv));
        if (*nome) x.replace(79, 8, QLatin1String(nome));
        return x;
    };
    const auto l240 = [](const char* b) { return (QLatin1String(b) + QStringLiteral("00000")).leftJustified(240, QLatin1Char(' ')); };
    struct Caso {
        QString linha;
        const char* banco;
    } casos[] = {
        {l240("001"), "BB"},       {l240("104"), "CEF"},          {l240("341"), "ITAU"},      {l240("033"), "SANTANDER"},
        {l240("756"), "SICOB"},    {l240("999"), ""},             {l400("041"), "BANRISUL"},  {l400("748"), "SICREDI"},
        {l400("341"), "ITAU"},     {l400("399"), "HSBC"},         {l400("033"), "SANTANDER"}, {l400("133"), "CRESSOL"},
        {l400("237", "", "BRADESCO"), "BRADESCO"},                {l400("237", "0012345"), "CRESSOL"},
        {l400("237"), ""},         {l400("237", "0099999"), ""},  {QString(), ""},            {QStringLiteral("texto qualquer"), ""},
        {l400("999"), ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(identificaBanco(c.linha, {QStringLiteral("12345")}), QLatin1String(c.banco)) << c.linha.left(90).toStdString();
}

// Every field of the return rows, the slip found in each of its four nosso-número forms, one
// not found, and the code texts; lines trimmed of their trailing blanks read the same.
TEST_F(RetornoTest, BancoDoBrasilRowsFromThePublicLayout)
{
    const int k1 = boleto(QStringLiteral("A"), 1, 100.00_dec, QStringLiteral("12345670000000101"));
    const int k2 = boleto(QStringLiteral("B"), 1, 50.00_dec, QStringLiteral("1234567000000001041")); // 38-56
    const int k3 = boleto(QStringLiteral("C"), 1, 70.00_dec, QStringLiteral("00000000103"));         // 47-57
    const int k4 = boleto(QStringLiteral("D"), 1, 80.00_dec, QStringLiteral("0000000010"));          // 47-56
    const QStringList l = arquivoBB(bb, {
        {QStringLiteral("12345670000000101"), 6, 100.00_dec, 100.00_dec, QStringLiteral("05012027"), 6, QStringLiteral("01"), QStringLiteral("0304"),
         QStringLiteral("complemento")},
        {QStringLiteral("12345670000000010419"), 17, 50.00_dec, 49.99_dec, QStringLiteral("06012027"), 17, QStringLiteral("3703")},
        {QStringLiteral("99999999900000000103"), 2, 70.00_dec, 0_dec, QStringLiteral("04012027"), 2, QStringLiteral("0008")},
        {QStringLiteral("88888888800000000109"), 28, 80.00_dec, 0_dec, QStringLiteral("03012027"), 28, QStringLiteral("04"), QString()},
        {QStringLiteral("99999"), 9, 10.00_dec, 10.00_dec, QStringLiteral("02012027"), 9},
    });
    for (const QString& fim : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        QStringList aparadas = l;
        if (fim == QLatin1String("\n"))
            for (QString& x : aparadas) x = x.trimmed();
        const Leitura r = le(grava(QStringLiteral("ret.txt"), aparadas, fim));
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        EXPECT_EQ(r.banco, QStringLiteral("BB"));
        ASSERT_EQ(r.linhas.size(), 5);
        const LinhaRetorno& a = r.linhas[0];
        EXPECT_EQ(a.linhaArquivo, 3);
        EXPECT_EQ(a.nossoNumero, QStringLiteral("12345670000000101"));
        EXPECT_EQ(a.chaveBoleto, k1);
        EXPECT_EQ(a.codCli, 50);
        EXPECT_EQ(a.nomeCli, QStringLiteral("JOSE DA SILVA"));
        EXPECT_EQ(a.valorTit.toString(), QStringLiteral("100.00"));
        EXPECT_EQ(a.vlrPago.toString(), QStringLiteral("100.00"));
        EXPECT_EQ(a.dataPagto, QDate(2027, 1, 5));
        EXPECT_EQ(a.codOcorrencia, 6);
        EXPECT_EQ(a.ocorrencia, QStringLiteral("Liquidação"));
        EXPECT_EQ(a.codOcorrencia2, 6);
        EXPECT_EQ(a.ocorrencia2, QStringLiteral("Liquidação"));
        EXPECT_EQ(a.motivo[0], QStringLiteral("Por Saldo"));
        EXPECT_EQ(a.motivo[1], QString());
        EXPECT_EQ(a.ocorrenciaA001, QStringLiteral("Sacado alega que pagará o título em:"));
        EXPECT_EQ(a.complemOcor, QStringLiteral("complemento"));
        EXPECT_EQ(a.obsBoleto, QStringLiteral("obs A"));
        EXPECT_EQ(a.baixaTmp, QStringLiteral("Nao"));
        EXPECT_TRUE(a.selecionada);
        EXPECT_EQ(r.linhas[1].chaveBoleto, k2);
        EXPECT_EQ(r.linhas[1].vlrPago.toString(), QStringLiteral("49.99"));
        EXPECT_EQ(r.linhas[1].motivo[0], QStringLiteral("Liquidado por meio de Central de Atendimento (Telefone)"));
        EXPECT_EQ(r.linhas[1].motivo[1], QStringLiteral("Liquidação no Guichê de Caixa em Dinheiro"));
        EXPECT_EQ(r.linhas[2].chaveBoleto, k3);
        EXPECT_EQ(r.linhas[2].ocorrencia, QStringLiteral("Entrada Confirmada"));
        EXPECT_EQ(r.linhas[2].motivo[1], QStringLiteral("Nosso Número Inválido"));
        EXPECT_EQ(r.linhas[3].chaveBoleto, k4);
        EXPECT_EQ(r.linhas[3].motivo[0], QStringLiteral("Tarifa de Protesto"));
        EXPECT_EQ(r.linhas[3].ocorrencia, QStringLiteral("Débito de Tarifas/Custas"));
        EXPECT_EQ(r.linhas[4].chaveBoleto, 0);
        EXPECT_EQ(r.linhas[4].codCli, 0);
        EXPECT_EQ(r.linhas[4].nomeCli, QString::fromUtf8(kBoletoNaoLocalizado));
        EXPECT_EQ(r.linhas[4].obsBoleto, QString());
    }
}

// A foreign or malformed file is refused whole: a message naming the file and, for a bad line,
// its number and field; nothing of it can be settled.
TEST_F(RetornoTest, BadFilesAreRefusedWhole)
{
    boleto(QStringLiteral("A"), 1, 100.00_dec, QStringLiteral("1"));
    QList<Titulo> muitos;
    for (int i = 0; i < 20; ++i) muitos << Titulo{QString::number(i + 1), 6, 100.00_dec, 100.00_dec};
    muitos[0].segmentoY = true; // so the U segments fall on odd lines
    const QStringList bom = arquivoBB(bb, muitos);
    ASSERT_EQ(bom.size(), 45);
    ASSERT_EQ(le(grava(QStringLiteral("bom.ret"), bom)).erro, QString());
    const auto com = [&](int linha, int pos, const QString& texto) {
        QStringList l = bom;
        l[linha - 1].replace(pos - 1, texto.size(), texto);
        return l;
    };
    QStringList semU = bom;
    semU.removeAt(3);
    QStringList uCurta = bom;
    uCurta[3] = uCurta[3].left(100);
    QStringList longa = bom;
    longa[5] += QStringLiteral("X");
    QStringList semTrailer = bom;
    semTrailer.removeLast();
    struct Caso {
        const char* nome;
        QStringList linhas;
        const char* motivo;
    } casos[] = {
        {"data", com(37, 138, QStringLiteral("00000000")), "Linha 37, campo data da ocorrência (posições 138 a 145): \"00000000\" não é uma data."},
        {"valor", com(36, 82, QStringLiteral("00000000001X000")), "Linha 36, campo valor nominal do título (posições 82 a 96): \"00000000001X000\" não é um valor."},
        {"codigo", com(3, 16, QStringLiteral(" 6")), "Linha 3, campo código de movimento (posições 16 a 17): \" 6\" não é um número."},
        {"t sem u", semU, "Linha 3: segmento T sem o segmento U."},
        {"u curta", uCurta, "Linha 4, campo data da ocorrência (posições 138 a 145): \"        \" não é uma data."},
        {"longa", longa, "Linha 6: tem 241 posições, o leiaute tem 240."},
        {"tipo", com(5, 8, QStringLiteral("7")), "Linha 5, campo tipo de registro (posições 8 a 8): \"7\" não é um registro do leiaute."},
        {"segmento", com(5, 14, QStringLiteral("P")), "Linha 5, campo segmento (posições 14 a 14): \"P\" não é um segmento do retorno."},
        {"remessa", com(1, 143, QStringLiteral("1")), "Linha 1, campo código remessa/retorno (posições 143 a 143): \"1\" não é um arquivo de retorno."},
        {"outro banco", com(9, 1, QStringLiteral("104")), "Linha 9, campo código do banco (posições 1 a 3): \"104\" não é o banco do arquivo."},
        {"lote", com(44, 18, QStringLiteral("000042")), "Linha 44: o lote tem 43 registros e o trailer do lote informa 42."},
        {"arquivo", com(45, 24, QStringLiteral("000046")), "Linha 45: o arquivo tem 1 lotes e 45 registros e o trailer informa 1 e 46."},
        {"sem trailer", semTrailer, "Arquivo incompleto: falta o trailer do arquivo."},
        // A face value of 9.99e12 or a payment above what any slip carries: a damaged field,
        // never money settled.
        {"nominal implausivel", com(36, 82, QStringLiteral("999000000000000")),
         "Linha 36, campo valor nominal do título (posições 82 a 96): \"999000000000000\" passa de 99.999.999,99, o maior valor de um boleto."},
        {"pago implausivel", com(37, 78, QStringLiteral("000010000000000")),
         "Linha 37, campo valor pago (posições 78 a 92): \"000010000000000\" passa de 99.999.999,99, o maior valor de um boleto."},
        // The same content twice: the trailer counts one copy.
        {"repetido", bom + bom, "Linha 45: o arquivo tem 1 lotes e 90 registros e o trailer informa 1 e 45."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Leitura r = le(grava(QStringLiteral("ruim.ret"), c.linhas));
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.linhas.isEmpty());
        EXPECT_EQ(r.erro, QStringLiteral("O arquivo ruim.ret foi recusado, nada dele pode ser baixado.\n") + QString::fromUtf8(c.motivo));
        EXPECT_EQ(baixa(r).mensagem, QStringLiteral("Nenhum título localizado para baixar."));
    }
    struct Estranho {
        QStringList linhas;
        const char* erro;
    } estranhos[] = {
        {{QStringLiteral("999").leftJustified(240, QLatin1Char(' '))}, "O arquivo x.ret não é um arquivo de retorno de um banco conhecido. Nada foi lido."},
        {{}, "O arquivo x.ret está vazio: não é um arquivo de retorno. Nada foi lido."},
    };
    for (const Estranho& e : estranhos) {
        Leitura r = le(grava(QStringLiteral("x.ret"), e.linhas));
        EXPECT_EQ(r.erro, QString::fromUtf8(e.erro));
        EXPECT_TRUE(r.linhas.isEmpty());
        EXPECT_EQ(baixa(r).mensagem, QStringLiteral("Nenhum título localizado para baixar."));
    }
    EXPECT_EQ(le(pasta.filePath(QStringLiteral("nenhum.ret"))).erro, QStringLiteral("O arquivo nenhum.ret não pôde ser aberto."));
    // A folder chosen as the file says so.
    {
        Leitura r = le(pasta.path());
        EXPECT_EQ(r.erro, pasta.path() + QStringLiteral(" é uma pasta, e não um arquivo de retorno. Escolha o arquivo que o banco enviou. Nada foi lido."));
        EXPECT_EQ(baixa(r).mensagem, QStringLiteral("Nenhum título localizado para baixar."));
    }
    // Lines ending CR LF and LF in one file: not as the bank wrote it.
    {
        QFile f(pasta.filePath(QStringLiteral("misto.ret")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < bom.size(); ++i) f.write(bom[i].toLatin1() + (i < 10 ? "\r\n" : "\n"));
        f.close();
        Leitura r = le(f.fileName());
        EXPECT_EQ(r.erro, QStringLiteral("O arquivo misto.ret foi recusado, nada dele pode ser baixado.\n"
                                         "Suas linhas terminam de dois modos (CR LF e LF): não é o arquivo como o banco o gravou."));
        EXPECT_TRUE(r.linhas.isEmpty());
        EXPECT_EQ(baixa(r).mensagem, QStringLiteral("Nenhum título localizado para baixar."));
    }
    EXPECT_EQ(recebidas(), QStringList());
    EXPECT_EQ(abertas(), QStringList{QStringLiteral("A|1|100")});
}

// Settlement on the installation's defaults (no cash book): paid equal to the balance, 0.01
// less answered Yes and No, more than due, a slip found only by its key, a title only by
// customer, title and instalment; rows that only inform, unticked or of nothing paid are passed
// over; then the file read and settled again settles nothing twice.
TEST_F(RetornoTest, SettlementTotalPartialAndExactlyOnce)
{
    boleto(QStringLiteral("IGUAL"), 1, 100.00_dec, QStringLiteral("11"));
    boleto(QStringLiteral("SIM"), 1, 100.00_dec, QStringLiteral("12"));
    boleto(QStringLiteral("NAO"), 1, 100.00_dec, QStringLiteral("13"));
    boleto(QStringLiteral("MAIS"), 1, 100.00_dec, QStringLiteral("14"));
    const int kChave = boleto(QStringLiteral("CHAVE"), 1, 60.00_dec, QStringLiteral("15"));
    const int kTit = boleto(QStringLiteral("TIT"), 2, 70.00_dec, QStringLiteral("16"));
    boleto(QStringLiteral("INFO"), 1, 10.00_dec, QStringLiteral("17"));
    boleto(QStringLiteral("DESM"), 1, 10.00_dec, QStringLiteral("18"));
    boleto(QStringLiteral("ZERO"), 1, 10.00_dec, QStringLiteral("19"));
    // The title TIT/2 no longer carries its slip's key; another title has the same number.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (51, 'ANA')"));
    rec(QStringLiteral("UPDATE CONTASARECEBER SET COD_BARRAS = GEN_ID(GERA_CODIGO_BARRAS, 1) WHERE COD_BARRAS = :k"), {{"k", kTit}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    {
        vk::test::DadosDoTeste dados{receber.get()};
        receber->INSERTCONTA(51, 3, 2, 3, QStringLiteral("F"), QStringLiteral("TIT"), QString(), QStringLiteral("ANA"), QDate(2026, 12, 5),
                             QDate(2027, 1, 10), 70_dec, 70_dec, 0_dec, 0_dec, QString(), QStringLiteral("0"), QStringLiteral("0"),
                             QStringLiteral("1"), QString());
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    const QStringList arquivo = arquivoBB(bb, {
        {QStringLiteral("11"), 6, 100.00_dec, 100.00_dec},
        {QStringLiteral("12"), 6, 100.00_dec, 99.99_dec},
        {QStringLiteral("13"), 6, 100.00_dec, 99.99_dec},
        {QStringLiteral("14"), 6, 100.00_dec, 100.50_dec},
        {QStringLiteral("15"), 6, 60.00_dec, 60.00_dec},
        {QStringLiteral("16"), 9, 70.00_dec, 70.00_dec},
        {QStringLiteral("17"), 2, 10.00_dec, 10.00_dec, QStringLiteral("05012027"), 2},
        {QStringLiteral("18"), 6, 10.00_dec, 10.00_dec},
        {QStringLiteral("19"), 6, 10.00_dec, 0_dec},
    });
    const QString caminho = grava(QStringLiteral("ret.txt"), arquivo);
    Leitura l = le(caminho);
    ASSERT_TRUE(l.ok()) << l.erro.toStdString();
    // The slip 15 changed its nosso número after the reading: found by its key.
    rec(QStringLiteral("UPDATE BOLETOS SET NOSSONUMERO = '915' WHERE CHAVEBOLETO = :k"), {{"k", kChave}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    l.linhas[7].selecionada = false;
    QStringList perguntas;
    const auto responde = [&](const LinhaRetorno& r, const QVariantMap& t) {
        perguntas << textoPagamentoInferior(r, vk::decimalOf(t.value(QStringLiteral("VLR_PAR"))).value_or(vk::Decimal()));
        return r.nossoNumero == QLatin1String("12");
    };
    ResultadoBaixa b = baixa(l, responde);
    EXPECT_TRUE(b.gravou);
    EXPECT_EQ(b.mensagem, QStringLiteral("Foram baixados 6 títulos"));
    EXPECT_EQ(perguntas.size(), 2);
    EXPECT_EQ(perguntas.value(0), QStringLiteral("O Boleto de: JOSE DA SILVA\r\ntem o valor de pagamento inferior ao valor do boleto\r\n"
                                                 "Nosso numero: 12\r\nValor Pago: 99,99\r\nValor do boleto: 100,00\r\n\r\n"
                                                 "Deseja baixar parcialmente o valor do boleto ?"));
    EXPECT_EQ(estados(l), (QStringList{"11:Total", "12:Parcial", "13:Total", "14:Total", "15:Total", "16:Total", "17:Nao", "18:Nao", "19:Nao"}));
    EXPECT_EQ(l.linhas[1].vlrParcela.toString(), QStringLiteral("100.00"));
    EXPECT_EQ(l.linhas[1].vlrRest.toString(), QStringLiteral("0.01"));
    EXPECT_EQ(abertas(), (QStringList{"DESM|1|10", "INFO|1|10", "SIM|1|0.01", "TIT|2|70", "ZERO|1|10"}));
    EXPECT_EQ(rec(QStringLiteral("SELECT COD_CLI FROM CONTASARECEBER WHERE NRO_TIT = 'TIT'")).toInt(), 51);
    const QString obs = QStringLiteral("|05/01/2027|1|Baixa por Retorno de Arquivos de Boletos|Retorno de boletos do banco");
    const QStringList esperadas = {"IGUAL|1|100" + obs, "SIM|1|99.99" + obs, "NAO|1|99.99" + obs,
                                   "MAIS|1|100.5" + obs, "CHAVE|1|60" + obs,  "TIT|2|70" + obs};
    EXPECT_EQ(recebidas(), esperadas);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE DATAPAGAMENTO = '2027-01-05'")).toInt(), 6);
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")), QStringList{"0"});

    // Settled again in the same window: nothing more.
    EXPECT_EQ(baixa(l, responde).mensagem, QStringLiteral("Nenhum título localizado para baixar."));
    // The same file read again later, the partial one answered Yes again: nothing twice. The row
    // left unticked before is ticked in a new reading and settles now; the slip whose nosso
    // número changed is no longer found by the reading.
    Leitura outra = le(caminho);
    b = baixa(outra, responde);
    EXPECT_EQ(b.mensagem, QStringLiteral("Foram baixados 1 títulos"));
    EXPECT_EQ(estados(outra), (QStringList{"11:Ja baixado", "12:Ja baixado", "13:Ja baixado", "14:Ja baixado", "15:Nao",
                                           "16:Ja baixado", "17:Nao", "18:Total", "19:Nao"}));
    EXPECT_EQ(perguntas.size(), 2);
    EXPECT_EQ(recebidas(), esperadas + QStringList{"DESM|1|10" + obs});
    EXPECT_EQ(abertas(), (QStringList{"INFO|1|10", "SIM|1|0.01", "TIT|2|70", "ZERO|1|10"}));

    // A header and trailer only: an empty grid, nothing to settle.
    Leitura vazia = le(grava(QStringLiteral("vazio.ret"), arquivoBB(bb, {})));
    ASSERT_TRUE(vazia.ok()) << vazia.erro.toStdString();
    EXPECT_TRUE(vazia.linhas.isEmpty());
    EXPECT_EQ(baixa(vazia).mensagem, QStringLiteral("Nenhum título localizado para baixar."));
}

// With the cash book in use each payment is posted to it in the same operation; a refused
// commit keeps nothing anywhere (the cash book included), says so, and the file can be settled
// afterwards.
TEST_F(RetornoTest, ARefusedCommitKeepsNothingAnywhere)
{
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    vk::db::Query q(caixaVKQ->mainDb);
    q.setSql(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, "
                            "COD_CTB) VALUES (7, 'RECEBIMENTOS', 'C', 3, 1, 1, 1, 0, 0, 0, '1.1.1')"));
    q.ExecSQL();
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    boleto(QStringLiteral("A"), 1, 100.00_dec, QStringLiteral("21"));
    boleto(QStringLiteral("B"), 1, 40.00_dec, QStringLiteral("22"));
    Leitura l = le(grava(QStringLiteral("r.ret"), arquivoBB(bb, {{QStringLiteral("21"), 6, 100.00_dec, 100.00_dec},
                                                                 {QStringLiteral("22"), 17, 40.00_dec, 40.00_dec}})));
    ASSERT_TRUE(l.ok());
    OpcoesBaixa o;
    o.caixaGeral = true;
    o.contaBanco = 2;
    o.planoContas = QStringLiteral("1.1.1");
    preparaFalhaCommit(*receber);
    recusaCommits(*receber);
    ResultadoBaixa b = baixaRetorno(contexto(), *funcoes, l, o);
    EXPECT_FALSE(b.gravou);
    EXPECT_EQ(b.mensagem, QStringLiteral("Transação não efetuada, será revertida, favor tentar novamente."));
    EXPECT_EQ(estados(l), (QStringList{"21:Nao", "22:Nao"}));
    aceitaCommits(*receber);
    EXPECT_EQ(recebidas(), QStringList());
    EXPECT_EQ(abertas(), (QStringList{"A|1|100", "B|1|40"}));
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")), QStringList{"0"});
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE DATAPAGAMENTO IS NOT NULL")).toInt(), 0);

    b = baixaRetorno(contexto(), *funcoes, l, o);
    EXPECT_TRUE(b.gravou);
    EXPECT_EQ(b.mensagem, QStringLiteral("Foram baixados 2 títulos"));
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT VALOR, HISTORICO, CONTA_DIN FROM MOV_CAIXA ORDER BY NRO_MOV")),
              (QStringList{"100|Bx Tit.p/Ret.Arq. A JOSE DA SILVA|2", "40|Bx Tit.p/Ret.Arq. B JOSE DA SILVA|2"}));
}

// Two workstations settling one file at once: the second meets the first one's titles held,
// keeps nothing and says so; settled again after the first committed, it finds every payment
// settled before. Each title has one receipt.
TEST_F(RetornoTest, TwoWorkstationsSettleOneFileOnce)
{
    boleto(QStringLiteral("A"), 1, 100.00_dec, QStringLiteral("31"));
    boleto(QStringLiteral("B"), 1, 100.00_dec, QStringLiteral("32"));
    const QString caminho = grava(QStringLiteral("r.ret"), arquivoBB(bb, {{QStringLiteral("31"), 6, 100.00_dec, 100.00_dec},
                                                                            {QStringLiteral("32"), 6, 100.00_dec, 60.00_dec}}));
    criaEstacao2();
    auto receber2 = std::make_unique<TdtmReceber>(*pathIB);
    receber2->dtmConectBanco(true);
    Contexto c2 = contexto();
    c2.aplicativo = aplicativo2.get();
    c2.receber = receber2.get();
    const auto sim = [](const LinhaRetorno&, const QVariantMap&) { return true; };
    Leitura l1 = le(caminho);
    Leitura l2 = leArquivo(*receber2, caminho, pastaCodigos());
    ASSERT_TRUE(l1.ok() && l2.ok());
    ResultadoBaixa b2;
    {
        OpcoesBaixa o;
        o.baixaParcial = sim;
        Operacao primeira(contexto());
        for (const LinhaRetorno& r : l1.linhas) {
            vk::receber::BaixaRetorno b;
            b.banco = 1;
            b.nossoNumero = r.nossoNumero;
            b.chaveBoleto = r.chaveBoleto;
            b.data = r.dataPagto;
            b.pago = r.vlrPago;
            b.baixaParcial = [](const QVariantMap&) { return true; };
            vk::receber::baixaPorRetorno(primeira, *funcoes, b);
        }
        std::thread outra([&] { b2 = naEstacao2([&](TfrmFuncoesAplicativo& f) { return baixaRetorno(c2, f, l2, o); }); });
        outra.join();
        ASSERT_TRUE(primeira.commit());
    }
    EXPECT_FALSE(b2.gravou);
    EXPECT_EQ(b2.mensagem, QString::fromUtf8(vk::receber::kParcelaEmOutroTerminal));
    EXPECT_EQ(estados(l2), (QStringList{"31:Nao", "32:Nao"}));
    OpcoesBaixa o;
    o.baixaParcial = sim;
    b2 = naEstacao2([&](TfrmFuncoesAplicativo& f) { return baixaRetorno(c2, f, l2, o); });
    EXPECT_TRUE(b2.gravou);
    EXPECT_EQ(b2.mensagem, QStringLiteral("Nenhum título localizado para baixar."));
    EXPECT_EQ(estados(l2), (QStringList{"31:Ja baixado", "32:Ja baixado"}));
    EXPECT_EQ(recebidas(), (QStringList{"A|1|100|05/01/2027|1|Baixa por Retorno de Arquivos de Boletos|Retorno de boletos do banco",
                                        "B|1|60|05/01/2027|1|Baixa por Retorno de Arquivos de Boletos|Retorno de boletos do banco"}));
    EXPECT_EQ(abertas(), QStringList{"B|1|40"});
    receber2.reset();
}

// Caixa (SIGCB): the file written at the positions of Caixa's public CNAB 240 layout. A payment
// told only by segment U's movement code settles; the texts come from FEBRABAN's lists.
TEST_F(RetornoTest, CaixaPaymentInSegmentUOnly)
{
    const Layout cef = leLayout(QStringLiteral("cef-cnab240/cobranca_sigcb.yml"), "retorno");
    ASSERT_FALSE(cef.empty());
    boleto(QStringLiteral("CX"), 1, 80.00_dec, QStringLiteral("14000000000000123"), 104);
    boleto(QStringLiteral("CY"), 1, 90.00_dec, QStringLiteral("14000000000000124"), 104);
    const auto t = [&](int n, const char* nn, int mov, const char* valor) {
        return registro(cef, "segmento_t", {{"codigo_banco", "104"}, {"lote_servico", "1"}, {"tipo_registro", "3"}, {"numero_registro", QString::number(n)},
                                            {"codigo_segmento", "T"}, {"codigo_movimento", QString::number(mov)}, {"modalidade_nosso_numero", "14"},
                                            {"identificacao_titulo", QLatin1String(nn)}, {"valor_nominal", QLatin1String(valor)}, {"codigo_banco@97", "104"}});
    };
    const auto u = [&](int n, int mov, const char* pago) {
        return registro(cef, "segmento_u", {{"codigo_banco", "104"}, {"lote_servico", "1"}, {"tipo_registro", "3"}, {"numero_registro", QString::number(n)},
                                            {"codigo_segmento", "U"}, {"codigo_movimento", QString::number(mov)}, {"valor_pago", QLatin1String(pago)},
                                            {"data_ocorrencia", "12012027"}, {"data_efetivacao_credito", "13012027"}});
    };
    const QStringList l = {
        registro(cef, "header_arquivo", {{"codigo_banco", "104"}, {"tipo_registro", "0"}, {"nome_empresa", "LOJA"}, {"codigo_remessa_retorno", "2"},
                                         {"data_geracao", "13012027"}}),
        registro(cef, "header_lote", {{"codigo_banco", "104"}, {"lote_servico", "1"}, {"tipo_registro", "1"}, {"tipo_operacao", "T"}}),
        t(1, "000000000000123", 27, "8000"), u(2, 6, "8000"),
        t(3, "000000000000124", 27, "9000"), u(4, 27, "9000"),
        registro(cef, "trailer_lote", {{"codigo_banco", "104"}, {"lote_servico", "1"}, {"tipo_registro", "5"}, {"quantidade_registros", "6"}}),
        registro(cef, "trailer_arquivo", {{"codigo_banco", "104"}, {"lote_servico", "9999"}, {"tipo_registro", "9"}, {"quantidade_lotes", "1"},
                                          {"quantidade_registros", "8"}}),
    };
    Leitura r = le(grava(QStringLiteral("cef.ret"), l));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_EQ(r.banco, QStringLiteral("CEF"));
    ASSERT_EQ(r.linhas.size(), 2);
    // Digits of 38-57 (the layout's position 57 is a zero); the slip is found by 38-56.
    EXPECT_EQ(r.linhas[0].nossoNumero, QStringLiteral("140000000000001230"));
    EXPECT_GT(r.linhas[0].chaveBoleto, 0);
    EXPECT_EQ(r.linhas[0].ocorrencia, QStringLiteral("Confirmação do Pedido de Alteração de Outros Dados"));
    EXPECT_EQ(r.linhas[0].ocorrencia2, QStringLiteral("Liquidação"));
    EXPECT_EQ(r.linhas[0].dataPagto, QDate(2027, 1, 12));
    EXPECT_EQ(baixa(r).mensagem, QStringLiteral("Foram baixados 1 títulos"));
    EXPECT_EQ(estados(r), (QStringList{"140000000000001230:Total", "140000000000001240:Nao"}));
    EXPECT_EQ(abertas(), QStringList{"CY|1|90"});
}

// Sicoob: FEBRABAN's positions, the bank's built-in texts, the motives of fees and rejections,
// its settling codes (45 among them), and a T segment whose record type is not "3" refused.
TEST_F(RetornoTest, SicoobTextsAndSettlingCodes)
{
    struct Caso {
        int codigo;
        const char* texto;
    } ocorrencias[] = {
        {2, "Entrada Confirmada"}, {3, "Entrada Rejeitada"}, {6, "Liquidação"}, {9, "Baixa"}, {15, "Franco de Pagamento"},
        {17, "Liquidação Após Baixa ou Liquidação Título Não Registrado"}, {26, "Instrução Rejeitada"}, {28, "Débito de Tarifas/Custas"},
        {30, "Alteração de Dados Rejeitada"}, {38, "Confirmação de alteração do Prazo Limite de Recebimento (a data deve ser"},
        {44, "Título pago com cheque devolvido"}, {45, "Título pago com cheque compensado"},
        {50, "Título pago com cheque pendente de liquidação"}, {1, ""}, {10, ""}, {61, ""},
    };
    for (const Caso& c : ocorrencias) EXPECT_EQ(ocorrenciaSicoob(c.codigo), QString::fromUtf8(c.texto)) << c.codigo;
    struct Motivo {
        int motivo, movimento;
        const char* texto;
    } motivos[] = {
        {3, 28, "Tarifa de Desistência"}, {4, 28, "Tarifa de Protesto"}, {8, 28, "Custas de Protesto"},
        {11, 28, "Forma de Cadastramento do Título Inválido"}, {21, 28, "Tarifa de Gravação Eletrônica = CRA"},
        {39, 2, "Pedido de Protesto/Negativação Não Permitido para o Título"}, {40, 3, "Título com Ordem de Protesto/Negativação Emitida"},
        {41, 26, "Pedido de Cancelamento/Sustação para Títulos sem Instrução de Negativação/Protesto"}, {58, 30, "Data da Multa Inválida"},
        {79, 2, "Data Juros de Mora Inválido"}, {39, 28, ""}, {4, 2, ""}, {4, 6, ""},
    };
    for (const Motivo& m : motivos) EXPECT_EQ(motivoSicoob(m.motivo, m.movimento), QString::fromUtf8(m.texto)) << m.motivo << "/" << m.movimento;

    boleto(QStringLiteral("S1"), 1, 30.00_dec, QStringLiteral("0000123"), 756);
    boleto(QStringLiteral("S2"), 1, 40.00_dec, QStringLiteral("0000124"), 756);
    const QStringList l = arquivoBB(bb, {{QStringLiteral("0000123"), 45, 30.00_dec, 30.00_dec, QStringLiteral("05012027"), 45},
                                         {QStringLiteral("0000124"), 28, 40.00_dec, 0_dec, QStringLiteral("05012027"), 28, QStringLiteral("0408")}},
                                  QStringLiteral("756"));
    Leitura r = le(grava(QStringLiteral("sicoob.ret"), l));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_EQ(r.banco, QStringLiteral("SICOB"));
    ASSERT_EQ(r.linhas.size(), 2);
    EXPECT_EQ(r.linhas[0].ocorrencia, QStringLiteral("Título pago com cheque compensado"));
    EXPECT_EQ(r.linhas[1].motivo[0], QStringLiteral("Tarifa de Protesto"));
    EXPECT_EQ(r.linhas[1].motivo[1], QStringLiteral("Custas de Protesto"));
    EXPECT_EQ(r.linhas[1].ocorrenciaA001, QString());
    EXPECT_EQ(baixa(r).mensagem, QStringLiteral("Foram baixados 1 títulos"));
    EXPECT_EQ(abertas(), QStringList{"S2|1|40"});

    QStringList tipo4 = l;
    tipo4[2].replace(7, 1, QStringLiteral("4"));
    const Leitura ruim = le(grava(QStringLiteral("sicoob4.ret"), tipo4));
    EXPECT_EQ(ruim.erro, QStringLiteral("O arquivo sicoob4.ret foi recusado, nada dele pode ser baixado.\n"
                                        "Linha 3, campo tipo de registro (posições 8 a 8): \"4\" não é um registro do leiaute."));
}

namespace {

// Itaú CNAB 400's return header and trailer at the positions of its public layout.
QString cabecalhoItau400(const Layout& it, const QString& sequencia)
{
    return registro(it, "header_arquivo",
                    {{"tipo_registro", "0"}, {"codigo_retorno", "2"}, {"literal_retorno", "RETORNO"}, {"codigo_servico", "01"},
                     {"literal_servico", "COBRANCA"}, {"agencia", "1234"}, {"conta", "12345"}, {"nome_empresa", "LOJA"}, {"codigo_banco", "341"},
                     {"nome_banco", "BANCO ITAU SA"}, {"data_geracao", "060127"}, {"numero_sequencial_registro", sequencia}},
                    400);
}
QString trailerItau400(const Layout& it, int detalhes, const QString& sequencia)
{
    return registro(it, "trailer_arquivo",
                    {{"tipo_registro", "9"}, {"codigo_retorno", "2"}, {"codigo_servico", "01"}, {"codigo_banco", "341"},
                     {"quantidade_detalhes", QString::number(detalhes)}, {"numero_sequencial_registro", sequencia}},
                    400);
}

} // namespace

// Itaú CNAB 400: the file written at the positions of Itaú's public layout. A slip found by the
// bank's number against its key, occurrence 07 with an amount settled like a liquidation and
// with nothing paid never (its date 01/01/1900), the bank's texts, lines trimmed of their
// blanks read as padded, a lost line refused by the record numbers.
TEST_F(RetornoTest, Itau400FromThePublicLayout)
{
    const Layout it = leLayout(QStringLiteral("itau-cnab400/cobranca.yml"), "retorno");
    ASSERT_FALSE(it.empty());
    boleto(QStringLiteral("I1"), 1, 100.00_dec, QStringLiteral("123456785"), 341);
    const int k2 = boleto(QStringLiteral("I2"), 1, 50.00_dec, QStringLiteral("999"), 341);
    boleto(QStringLiteral("I3"), 1, 70.00_dec, QStringLiteral("123456793"), 341);
    int seq = 0;
    const auto s = [&] { return QString::number(++seq); };
    const auto det = [&](const QString& nn8, const QString& dac, const QString& chave, const char* oc, const char* valor, const char* pago) {
        return registro(it, "segmento_1",
                        {{"tipo_registro", "1"}, {"codigo_inscricao", "02"}, {"agencia", "1234"}, {"conta", "12345"}, {"nosso_numero_01", chave},
                         {"numero_carteira", "109"}, {"nosso_numero_02", nn8}, {"dac_nosso_numero", dac}, {"codigo_carteira", "I"},
                         {"codigo_ocorrencia", QLatin1String(oc)}, {"data_ocorrencia", "050127"}, {"vencimento", "100127"},
                         {"valor_titulo", QLatin1String(valor)}, {"codigo_banco", "341"}, {"valor_principal", QLatin1String(pago)},
                         {"data_credito", "060127"}, {"nome_pagador", "JOSE DA SILVA"}, {"numero_sequencial_registro", s()}},
                        400);
    };
    QStringList l;
    l << cabecalhoItau400(it, s());
    l << det(QStringLiteral("12345678"), QStringLiteral("5"), QString(), "06", "10000", "10000");
    l << det(QStringLiteral("00000001"), QStringLiteral("0"), QString::number(k2), "07", "5000", "2000");
    l << det(QStringLiteral("12345679"), QStringLiteral("3"), QString(), "07", "7000", "0");
    l << det(QStringLiteral("00000002"), QStringLiteral("0"), QString(), "02", "100", "0");
    l << trailerItau400(it, 4, s());
    QStringList aparadas = l;
    for (QString& x : aparadas) x = x.trimmed();
    for (const QStringList& arquivo : {l, aparadas}) {
        Leitura r = le(grava(QStringLiteral("itau.ret"), arquivo));
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        EXPECT_EQ(r.banco, QStringLiteral("ITAU"));
        ASSERT_EQ(r.linhas.size(), 4);
        EXPECT_EQ(r.linhas[0].nossoNumero, QStringLiteral("123456785"));
        EXPECT_EQ(r.linhas[0].ocorrencia, QStringLiteral("LIQUIDAÇÃO NORMAL"));
        EXPECT_EQ(r.linhas[0].dataPagto, QDate(2027, 1, 6));
        EXPECT_EQ(r.linhas[1].chaveBoleto, k2);
        EXPECT_EQ(r.linhas[1].ocorrencia, QStringLiteral("LIQUIDACAO PARCIAL"));
        EXPECT_EQ(r.linhas[1].vlrPago.toString(), QStringLiteral("20.00"));
        EXPECT_EQ(r.linhas[2].dataPagto, QDate(1900, 1, 1));
        EXPECT_EQ(r.linhas[3].ocorrencia, QStringLiteral("ENTRADA CONFIRMADA"));
        EXPECT_EQ(r.linhas[3].nomeCli, QString::fromUtf8(kBoletoNaoLocalizado));
    }
    Leitura r = le(grava(QStringLiteral("itau.ret"), l));
    // The partial payment answered No: settled in full.
    EXPECT_EQ(baixa(r, [](const LinhaRetorno&, const QVariantMap&) { return false; }).mensagem, QStringLiteral("Foram baixados 2 títulos"));
    EXPECT_EQ(estados(r), (QStringList{"123456785:Total", "000000010:Total", "123456793:Nao", "000000020:Nao"}));
    EXPECT_EQ(abertas(), QStringList{"I3|1|70"});

    QStringList perdida = l;
    perdida.removeAt(2);
    EXPECT_EQ(le(grava(QStringLiteral("itau2.ret"), perdida)).erro,
              QStringLiteral("O arquivo itau2.ret foi recusado, nada dele pode ser baixado.\n"
                             "Linha 3, campo número sequencial do registro (posições 395 a 400): \"000004\" não é o número da linha."));
    struct Caso {
        const char* texto;
        int codigo;
    } textos[] = {{"ENTRADA REJEITADA (NOTA 25 - TABELA 1)", 3}, {"LIQUIDAÇÃO EM CARTÓRIO", 8}, {"BAIXA SIMPLES", 9},
                  {"BAIXA POR TER SIDO LIQUIDADO", 10}, {"BAIXA POR TER SIDO PROTESTADO", 32}, {"TARIFA DE OCORRÊNCIASA", 39},
                  {"BAIXA COM TRANSFERÊNCIA PARA DESCONTO", 47},
                  {"TARIFA MENSAL REFERENTE A ENTRADAS BANCOS CORRESPONDENTES NA CARTEIRAA", 51}, {"", 22}, {"", 57}, {"", 1}};
    for (const Caso& c : textos) EXPECT_EQ(ocorrenciaItau(c.codigo), QString::fromUtf8(c.texto)) << c.codigo;
    int comTexto = 0;
    for (int c = 0; c < 100; ++c) comTexto += ocorrenciaItau(c).isEmpty() ? 0 : 1;
    EXPECT_EQ(comTexto, 51);
}

namespace {

// A Santander CNAB 240 return written at the positions of Santander's public layout (its batch
// trailer, malformed in the copy, by position): header, batch, T and U per title, trailers. The
// batch trailer counts the T and U records, as Santander's returns do, or `contaLote`.
QStringList arquivoSantander240(const Layout& lay, const QList<Titulo>& titulos, std::optional<int> contaLote = {})
{
    QStringList l;
    l << registro(lay, "header_arquivo",
                  {{"codigo_banco", "033"}, {"lote_servico", "0"}, {"tipo_registro", "0"}, {"tipo_inscricao", "2"},
                   {"numero_inscricao", "12345678000195"}, {"agencia_cedente", "1234"}, {"conta", "13000456"}, {"nome_empresa", "PAPELARIA"},
                   {"nome_banco", "BANCO SANTANDER"}, {"codigo_remessa_retorno", "2"}, {"data_geracao", "06012027"},
                   {"numero_sequencial", "7"}, {"versao_layout", "040"}});
    l << registro(lay, "header_lote",
                  {{"codigo_banco", "033"}, {"lote_servico", "1"}, {"tipo_registro", "1"}, {"tipo_operacao", "T"}, {"tipo_servico", "1"},
                   {"versao_layout", "030"}, {"tipo_inscricao", "2"}, {"nome_cedente", "PAPELARIA"}});
    int n = 0;
    for (const Titulo& t : titulos) {
        l << registro(lay, "segmento_t",
                      {{"codigo_banco@1", "033"}, {"lote_servico", "1"}, {"tipo_registro", "3"}, {"numero_registro", QString::number(++n)},
                       {"codigo_segmento", "T"}, {"codigo_movimento", QString::number(t.movimento)}, {"identificacao_titulo", t.identificacao},
                       {"data_vencimento", "10012027"}, {"valor_nominal", cents(t.nominal)}, {"codigo_banco@93", "033"},
                       {"nome_sacado", "CLIENTE"}, {"valor_tarifa_custas", cents(t.tarifa)},
                       {"identificacao_rejeicoes", t.motivos.leftJustified(10, QLatin1Char('0'))}}); // numeric here: codes from the left
        l << registro(lay, "segmento_u",
                      {{"codigo_banco", "033"}, {"lote_servico", "1"}, {"tipo_registro", "3"}, {"numero_registro", QString::number(++n)},
                       {"codigo_segmento", "U"}, {"codigo_movimento", QString::number(t.movimentoU)}, {"valor_pago", cents(t.pago)},
                       {"valor_liquido", cents(t.pago)}, {"data_ocorrencia@138", t.data}, {"data_efetivacao_credito", t.data}});
    }
    l << (QStringLiteral("03300015") + QString(9, QLatin1Char(' ')) + QString::number(contaLote.value_or(n)).rightJustified(6, QLatin1Char('0')))
             .leftJustified(240, QLatin1Char(' '));
    l << registro(lay, "trailer_arquivo",
                  {{"codigo_banco", "033"}, {"lote_servico", "9999"}, {"tipo_registro", "9"}, {"quantidade_lotes", "1"},
                   {"quantidade_registros", QString::number(n + 4)}});
    return l;
}

} // namespace

// Banrisul's (FEBRABAN's T and U positions) and Santander's (its own T) CNAB 240 returns, each
// from a file written at its layout's positions: a liquidation, a partial payment answered Yes,
// the same payment twice, an entry, a rejection with its motives, a fee; only the
// liquidations settle, each once.
TEST_F(RetornoTest, Cnab240OfBanrisulAndSantander)
{
    const Layout santander = leLayout(QStringLiteral("santander-cnab240/cobranca.yml"), "retorno");
    ASSERT_FALSE(santander.empty());
    struct Banco {
        const char* chave;
        int numero;
        std::function<QString(int)> nnDoBoleto, nnDoArquivo;
        std::function<QStringList(const QList<Titulo>&)> arquivo;
    } bancos[] = {
        {"BANRISUL", 41, [](int i) { return QStringLiteral("00000%1").arg(i, 3, 10, QLatin1Char('0')) + QStringLiteral("51"); },
         [](int i) { return QStringLiteral("00000%1").arg(i, 3, 10, QLatin1Char('0')) + QStringLiteral("51"); },
         [&](const QList<Titulo>& t) { return arquivoBB(bb, t, QStringLiteral("41")); }},
        {"SANTANDER", 33, [](int i) { return QStringLiteral("00000%1").arg(i, 3, 10, QLatin1Char('0')); },
         [](int i) { return QStringLiteral("0000000000%1").arg(i, 3, 10, QLatin1Char('0')); },
         [&](const QList<Titulo>& t) { return arquivoSantander240(santander, t); }},
    };
    for (const Banco& b : bancos) {
        SCOPED_TRACE(b.chave);
        rec(QStringLiteral("DELETE FROM BOLETOS"));
        rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
        rec(QStringLiteral("DELETE FROM CONTASRECEBIDAS"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        for (int i = 1; i <= 5; ++i) boleto(QStringLiteral("T%1").arg(i), 1, 100.00_dec, b.nnDoBoleto(i), b.numero);
        Titulo liquidado{b.nnDoArquivo(1), 6, 100.00_dec, 100.00_dec};
        Titulo parcial{b.nnDoArquivo(2), 6, 100.00_dec, 60.00_dec};
        Titulo entrada{b.nnDoArquivo(3), 2, 100.00_dec, 0_dec, QStringLiteral("05012027"), 2};
        Titulo rejeitado{b.nnDoArquivo(4), 3, 100.00_dec, 0_dec, QStringLiteral("05012027"), 3, QStringLiteral("0816")};
        Titulo tarifa{b.nnDoArquivo(5), 28, 100.00_dec, 0_dec, QStringLiteral("05012027"), 28, QStringLiteral("03")};
        tarifa.tarifa = 2.50_dec;
        const QString caminho = grava(QStringLiteral("ret240.ret"), b.arquivo({liquidado, parcial, entrada, rejeitado, tarifa, liquidado}));
        Leitura r = le(caminho);
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        EXPECT_EQ(r.banco, QLatin1String(b.chave));
        ASSERT_EQ(r.linhas.size(), 6);
        for (const LinhaRetorno& x : r.linhas) EXPECT_GT(x.chaveBoleto, 0) << x.nossoNumero.toStdString();
        EXPECT_EQ(r.linhas[0].ocorrencia, QStringLiteral("Liquidação"));
        EXPECT_EQ(r.linhas[0].valorTit.toString(), QStringLiteral("100.00"));
        EXPECT_EQ(r.linhas[0].dataPagto, QDate(2027, 1, 5));
        EXPECT_EQ(r.linhas[1].vlrPago.toString(), QStringLiteral("60.00"));
        EXPECT_EQ(r.linhas[2].ocorrencia, QStringLiteral("Entrada Confirmada"));
        EXPECT_EQ(r.linhas[3].ocorrencia, QStringLiteral("Entrada Rejeitada"));
        EXPECT_EQ(r.linhas[3].motivo[0], QStringLiteral("Nosso Número Inválido"));
        EXPECT_EQ(r.linhas[3].motivo[1], QStringLiteral("Data de Vencimento Inválida"));
        EXPECT_EQ(r.linhas[4].ocorrencia, QStringLiteral("Débito de Tarifas/Custas"));
        EXPECT_EQ(r.linhas[4].despesasCobranca.toString(), QStringLiteral("2.50"));
        EXPECT_EQ(linhasParaBaixar(r), 3);
        EXPECT_EQ(baixa(r, [](const LinhaRetorno&, const QVariantMap&) { return true; }).mensagem, QStringLiteral("Foram baixados 2 títulos"));
        EXPECT_EQ(r.linhas[0].baixaTmp, QStringLiteral("Total"));
        EXPECT_EQ(r.linhas[1].baixaTmp, QStringLiteral("Parcial"));
        EXPECT_EQ(r.linhas[5].baixaTmp, QStringLiteral("Ja baixado"));
        EXPECT_EQ(abertas(), (QStringList{"T2|1|40", "T3|1|100", "T4|1|100", "T5|1|100"}));
        EXPECT_EQ(recebidas().size(), 2);
        EXPECT_EQ(linhasParaBaixar(r), 0);
    }
}

// Santander's batch trailer: the public sample return (a batch of 4 whose trailer counts its T
// and U, 2) is read; a file counting the batch's details or, as FEBRABAN, the batch with its
// header and trailer is read; any other count refuses the file, naming the line. Banrisul, in
// FEBRABAN's layout, takes FEBRABAN's count only.
TEST_F(RetornoTest, SantanderBatchTrailerCounts)
{
    const QString exemplo = QCoreApplication::applicationDirPath() + QStringLiteral("/layouts_cnab/santander-cnab240/retorno-exemplo.ret");
    ASSERT_TRUE(QFile::exists(exemplo));
    const Leitura publico = le(exemplo);
    ASSERT_TRUE(publico.ok()) << publico.erro.toStdString();
    EXPECT_EQ(publico.banco, QStringLiteral("SANTANDER"));
    ASSERT_EQ(publico.linhas.size(), 1);
    EXPECT_EQ(publico.linhas[0].codOcorrencia, 17);
    EXPECT_EQ(publico.linhas[0].nossoNumero, QStringLiteral("0000000001040"));
    EXPECT_EQ(publico.linhas[0].valorTit.toString(), QStringLiteral("10.00"));
    EXPECT_EQ(publico.linhas[0].vlrPago.toString(), QStringLiteral("11.00"));
    EXPECT_EQ(publico.linhas[0].despesasCobranca.toString(), QStringLiteral("3.24"));
    EXPECT_EQ(publico.linhas[0].dataPagto, QDate(2014, 6, 4));

    const Layout santander = leLayout(QStringLiteral("santander-cnab240/cobranca.yml"), "retorno");
    ASSERT_FALSE(santander.empty());
    boleto(QStringLiteral("T1"), 1, 100.00_dec, QStringLiteral("00000001"), 33);
    const QList<Titulo> dois{{QStringLiteral("0000000000001"), 6, 100.00_dec, 100.00_dec}, {QStringLiteral("0000000000002"), 2, 50.00_dec, 0_dec}};
    // Four details in a batch of six records.
    for (const int conta : {4, 6}) {
        const Leitura r = le(grava(QStringLiteral("sant240.ret"), arquivoSantander240(santander, dois, conta)));
        EXPECT_TRUE(r.ok()) << conta << ": " << r.erro.toStdString();
        EXPECT_EQ(r.linhas.size(), 2);
    }
    for (const int conta : {0, 2, 3, 5, 7, 8}) {
        EXPECT_EQ(le(grava(QStringLiteral("sant240.ret"), arquivoSantander240(santander, dois, conta))).erro,
                  QStringLiteral("O arquivo sant240.ret foi recusado, nada dele pode ser baixado.\n"
                                 "Linha 7: o lote tem 6 registros e o trailer do lote informa %1.")
                      .arg(conta));
    }
    QStringList banrisul = arquivoBB(bb, {{QStringLiteral("0000000151"), 6, 10.00_dec, 10.00_dec}}, QStringLiteral("41"));
    banrisul[banrisul.size() - 2].replace(17, 6, QStringLiteral("000002"));
    EXPECT_EQ(le(grava(QStringLiteral("banri240.ret"), banrisul)).erro,
              QStringLiteral("O arquivo banri240.ret foi recusado, nada dele pode ser baixado.\n"
                             "Linha 5: o lote tem 4 registros e o trailer do lote informa 2."));
}

// Itaú CNAB 400: a write-off (09) with an amount and no credit date is read with its occurrence
// date and left unticked, the liquidations around it read and settled; the error codes of a
// rejected entry and the fee show their text.
TEST_F(RetornoTest, Itau400WriteOffWithoutCreditDateErrorsAndFee)
{
    const Layout it = leLayout(QStringLiteral("itau-cnab400/cobranca.yml"), "retorno");
    ASSERT_FALSE(it.empty());
    for (int i = 1; i <= 4; ++i) boleto(QStringLiteral("I%1").arg(i), 1, 10.00_dec, QStringLiteral("0000000%1").arg(i) + QStringLiteral("0"), 341);
    int seq = 0;
    const auto s = [&] { return QString::number(++seq); };
    const auto det = [&](int i, const char* oc, const char* pago, const char* credito, const char* erros, const char* tarifa) {
        return registro(it, "segmento_1",
                        {{"tipo_registro", "1"}, {"codigo_inscricao", "02"}, {"agencia", "1234"}, {"conta", "12345"}, {"numero_carteira", "109"},
                         {"nosso_numero_02", QStringLiteral("0000000%1").arg(i)}, {"dac_nosso_numero", "0"}, {"codigo_carteira", "I"},
                         {"codigo_ocorrencia", QLatin1String(oc)}, {"data_ocorrencia", "050127"}, {"vencimento", "100127"},
                         {"valor_titulo", "1000"}, {"codigo_banco", "341"}, {"tarifa_cobranca", QLatin1String(tarifa)},
                         {"valor_principal", QLatin1String(pago)}, {"data_credito", QLatin1String(credito)}, {"nome_pagador", "JOSE"},
                         {"erros_mensagem_informativa", QLatin1String(erros)}, {"numero_sequencial_registro", s()}},
                        400);
    };
    QStringList l;
    l << cabecalhoItau400(it, s());
    l << det(1, "06", "1000", "060127", "", "150");
    l << det(2, "09", "1000", "", "", "");
    l << det(3, "03", "0", "", "0811", "");
    l << det(4, "06", "1000", "060127", "", "");
    l << trailerItau400(it, 4, s());
    // The layout's numeric fields the bank leaves blank on such records.
    for (int i = 2; i <= 3; ++i) l[i].replace(295, 6, QStringLiteral("      "));
    Leitura r = le(grava(QStringLiteral("itau09.ret"), l));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    ASSERT_EQ(r.linhas.size(), 4);
    EXPECT_EQ(r.linhas[0].despesasCobranca.toString(), QStringLiteral("1.50"));
    EXPECT_EQ(r.linhas[1].ocorrencia, QStringLiteral("BAIXA SIMPLES"));
    EXPECT_EQ(r.linhas[1].vlrPago.toString(), QStringLiteral("10.00"));
    EXPECT_EQ(r.linhas[1].dataPagto, QDate(2027, 1, 5));
    EXPECT_FALSE(r.linhas[1].selecionada);
    EXPECT_EQ(r.linhas[2].motivo[0], QStringLiteral("NOME DO PAGADOR - NÃO INFORMADO OU DESLOCADO"));
    EXPECT_EQ(r.linhas[2].motivo[1], QStringLiteral("CEP - CEP NÃO NUMÉRICO OU CEP INVÁLIDO"));
    EXPECT_EQ(r.linhas[2].motivo[2], QString());
    EXPECT_EQ(erroItau400(QStringLiteral("99"), 16), QStringLiteral("Código 99 da ocorrência 16 (tabela de erros do Itaú)"));
    EXPECT_EQ(linhasParaBaixar(r), 2);
    EXPECT_EQ(baixa(r).mensagem, QStringLiteral("Foram baixados 2 títulos"));
    EXPECT_EQ(abertas(), (QStringList{"I2|1|10", "I3|1|10"}));
}

// Sicoob's rejection motives 08 and 16 take FEBRABAN's texts (list C047), which its layout uses.
TEST_F(RetornoTest, SicoobRejectionMotivesFromFebrabansList)
{
    boleto(QStringLiteral("S1"), 1, 30.00_dec, QStringLiteral("0000123"), 756);
    const QStringList l = arquivoBB(bb, {{QStringLiteral("0000123"), 3, 30.00_dec, 0_dec, QStringLiteral("05012027"), 3, QStringLiteral("081639")}},
                                    QStringLiteral("756"));
    Leitura r = le(grava(QStringLiteral("sicoob03.ret"), l));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    ASSERT_EQ(r.linhas.size(), 1);
    EXPECT_EQ(r.linhas[0].motivo[0], QStringLiteral("Nosso Número Inválido"));
    EXPECT_EQ(r.linhas[0].motivo[1], QStringLiteral("Data de Vencimento Inválida"));
    EXPECT_EQ(r.linhas[0].motivo[2], QStringLiteral("Pedido de Protesto/Negativação Não Permitido para o Título")); // Sicoob's own
    EXPECT_EQ(linhasParaBaixar(r), 0);
}

namespace {

// A CNAB 400 record: blanks with each field at its position.
QString linha400(std::initializer_list<std::pair<int, QString>> campos)
{
    QString l(400, QLatin1Char(' '));
    for (const auto& [pos, v] : campos) l.replace(pos - 1, v.size(), v);
    return l;
}

struct Detalhe400 {
    int nnDe;
    QString nossoNumero;
    QString ocorrencia;
    QString valor, pago;
    QString data = QStringLiteral("050127");
    QString motivos;
};

// Header (bank at 77-79, Bradesco's name at 80-87, the agreement at 40-46, the day written at
// 95-100, DDMMAA, or Sicredi's at 95-102, AAAAMMDD), details at the
// positions the banks share (occurrence 109-110, date 111-116, value 153-165, charges 176-188
// and 189-201, paid 254-266, Bradesco's motives 319-328), trailer; every record numbered at 395-400.
QStringList arquivo400(const QString& banco, const QList<Detalhe400>& detalhes, const QString& nomeBanco = {}, const QString& convenio = {})
{
    QStringList l;
    const auto seq = [&] { return QString::number(l.size() + 1).rightJustified(6, QLatin1Char('0')); };
    const QString gravacao = banco == QLatin1String("748") ? QStringLiteral("20270106") : QStringLiteral("060127");
    l << linha400({{1, "02RETORNO01COBRANCA"}, {40, convenio}, {77, banco}, {80, nomeBanco}, {95, gravacao}, {395, seq()}});
    for (const Detalhe400& d : detalhes)
        l << linha400({{1, "1"}, {d.nnDe, d.nossoNumero}, {109, d.ocorrencia}, {111, d.data}, {153, d.valor.rightJustified(13, QLatin1Char('0'))},
                       {176, QStringLiteral("0000000000250")}, {189, QStringLiteral("0000000000000")},
                       {254, d.pago.rightJustified(13, QLatin1Char('0'))}, {319, d.motivos}, {395, seq()}});
    l << linha400({{1, "9201"}, {5, banco}, {395, seq()}});
    return l;
}

} // namespace

// HSBC, Santander, Bradesco and Cressol (under 133 and under 237 with a Cressol wallet's
// agreement): each bank's positions and texts, the settling codes, a date after the file's writing refused, Bradesco's
// motive blocks, a nosso número missed at reading settled by its digits, a bad date refused.
TEST_F(RetornoTest, Cnab400Banks)
{
    rec(QStringLiteral("INSERT INTO CONFIG_BOLETOS (CAMPO_REF, CAMPO_VALOR, COD_CARTEIRA) VALUES ('CRS_CONVENIO', '0054321', 1)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    boleto(QStringLiteral("H1"), 1, 10.00_dec, QStringLiteral("12345678901"), 399);
    boleto(QStringLiteral("S1"), 1, 20.00_dec, QStringLiteral("87654321"), 33);
    boleto(QStringLiteral("B1"), 1, 30.00_dec, QStringLiteral("00000001234"), 237);
    boleto(QStringLiteral("C1"), 1, 40.00_dec, QStringLiteral("000000005555"), 2372);
    boleto(QStringLiteral("C2"), 1, 50.00_dec, QStringLiteral("000000006666"), 2372);

    Leitura h = le(grava(QStringLiteral("hsbc.ret"), arquivo400(QStringLiteral("399"), {{63, QStringLiteral("12345678901"), QStringLiteral("31"), QStringLiteral("1000"), QStringLiteral("1000")}})));
    ASSERT_TRUE(h.ok()) << h.erro.toStdString();
    EXPECT_EQ(h.banco, QStringLiteral("HSBC"));
    ASSERT_EQ(h.linhas.size(), 1);
    EXPECT_EQ(h.linhas[0].ocorrencia, QStringLiteral("Liquidação normal em cheque/compensação/banco correspondente"));
    EXPECT_EQ(h.linhas[0].motivo[0], h.linhas[0].ocorrencia);
    EXPECT_EQ(h.linhas[0].codCli, 50);
    EXPECT_EQ(h.linhas[0].dataPagto, QDate(2027, 1, 5));
    EXPECT_EQ(h.linhas[0].despesasCobranca.toString(), QStringLiteral("2.50"));
    EXPECT_EQ(baixa(h).mensagem, QStringLiteral("Foram baixados 1 títulos"));

    Leitura s = le(grava(QStringLiteral("sant.ret"), arquivo400(QStringLiteral("033"), {{63, QStringLiteral("87654321"), QStringLiteral("17"), QStringLiteral("2000"), QStringLiteral("2000")},
                                                                                        {63, QStringLiteral("87654321"), QStringLiteral("02"), QStringLiteral("2000"), QStringLiteral("0")}})));
    ASSERT_TRUE(s.ok()) << s.erro.toStdString();
    EXPECT_EQ(s.banco, QStringLiteral("SANTANDER"));
    EXPECT_EQ(s.linhas[0].ocorrencia, QStringLiteral("Liquidado em cartório"));
    EXPECT_EQ(s.linhas[1].motivo[0], QStringLiteral("Entrada de tit. confirmada"));
    EXPECT_GT(s.linhas[0].chaveBoleto, 0);
    EXPECT_EQ(s.linhas[0].vlrPago.toString(), QStringLiteral("20.00"));
    EXPECT_EQ(baixa(s).mensagem, QStringLiteral("Foram baixados 1 títulos"));

    // Bradesco: a check letter in the nosso número misses the slip at reading; the settlement finds it by the digits.
    Leitura b = le(grava(QStringLiteral("brd.ret"), arquivo400(QStringLiteral("237"),
                                                                {{135, QStringLiteral("00000001234P"), QStringLiteral("06"), QStringLiteral("3000"), QStringLiteral("3000")},
                                                                 {135, QStringLiteral("000000001234"), QStringLiteral("03"), QStringLiteral("3000"), QStringLiteral("0"), QStringLiteral("050127"), QStringLiteral("0824")},
                                                                 {135, QStringLiteral("000000001234"), QStringLiteral("02"), QStringLiteral("3000"), QStringLiteral("0"), QStringLiteral("050127"), QStringLiteral("0824")}},
                                                                QStringLiteral("BRADESCO"))));
    ASSERT_TRUE(b.ok()) << b.erro.toStdString();
    EXPECT_EQ(b.banco, QStringLiteral("BRADESCO"));
    EXPECT_EQ(b.linhas[0].chaveBoleto, 0);
    EXPECT_EQ(b.linhas[0].nossoNumero, QStringLiteral("00000001234P"));
    EXPECT_EQ(b.linhas[1].ocorrencia, QStringLiteral("Entrada Rejeitada ( verificar motivo na posição 319 a 328)"));
    EXPECT_EQ((QStringList{b.linhas[1].motivo[0], b.linhas[1].motivo[1], b.linhas[1].motivo[2], b.linhas[1].motivo[3], b.linhas[1].motivo[4]}),
              (QStringList{"Nosso número inválido", "Data de emissão inválida", "", "", ""}));
    EXPECT_EQ((QStringList{b.linhas[2].motivo[0], b.linhas[2].motivo[1], b.linhas[2].motivo[4]}), (QStringList{"", "", ""}));
    EXPECT_EQ(baixa(b).mensagem, QStringLiteral("Foram baixados 1 títulos"));

    // Cressol under its own code and in Bradesco's layout with the wallet's agreement.
    Leitura c1 = le(grava(QStringLiteral("crs1.ret"), arquivo400(QStringLiteral("133"), {{71, QStringLiteral("000000005555"), QStringLiteral("06"), QStringLiteral("4000"), QStringLiteral("4000")}})));
    Leitura c2 = le(grava(QStringLiteral("crs2.ret"), arquivo400(QStringLiteral("237"), {{71, QStringLiteral("000000006666"), QStringLiteral("15"), QStringLiteral("5000"), QStringLiteral("5000")}},
                                                                  QString(), QStringLiteral("0054321"))));
    ASSERT_TRUE(c1.ok() && c2.ok()) << c1.erro.toStdString() << c2.erro.toStdString();
    EXPECT_EQ(c1.banco, QStringLiteral("CRESSOL"));
    EXPECT_EQ(c2.banco, QStringLiteral("CRESSOL"));
    EXPECT_GT(c2.linhas[0].chaveBoleto, 0);
    EXPECT_EQ(baixa(c1).mensagem, QStringLiteral("Foram baixados 1 títulos"));
    EXPECT_EQ(baixa(c2).mensagem, QStringLiteral("Foram baixados 1 títulos"));
    EXPECT_EQ(abertas(), QStringList());

    // A "237" header with neither the agreement nor "BRADESCO" is foreign; a bad date refuses the file.
    EXPECT_EQ(le(grava(QStringLiteral("x.ret"), arquivo400(QStringLiteral("237"), {}))).erro,
              QStringLiteral("O arquivo x.ret não é um arquivo de retorno de um banco conhecido. Nada foi lido."));
    EXPECT_EQ(le(grava(QStringLiteral("d.ret"), arquivo400(QStringLiteral("399"), {{63, QStringLiteral("1"), QStringLiteral("06"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("000000")}}))).erro,
              QStringLiteral("O arquivo d.ret foi recusado, nada dele pode ser baixado.\n"
                             "Linha 2, campo data da ocorrência (posições 111 a 116): \"000000\" não é uma data."));
    EXPECT_EQ(le(grava(QStringLiteral("v.ret"), arquivo400(QStringLiteral("033"), {{63, QStringLiteral("1"), QStringLiteral("06"), QStringLiteral("1"), QStringLiteral("  12")}}))).erro,
              QStringLiteral("O arquivo v.ret foi recusado, nada dele pode ser baixado.\n"
                             "Linha 2, campo valor pago (posições 254 a 266): \"000000000  12\" não é um valor."));
}

// A Santander CNAB 400 return as the bank writes it today, laid down byte by byte at the
// positions of Santander's public CNAB 400 layout (return header, detail type 1, trailer 9): each
// slip's detail is followed by its type 2 record (the slip's Pix data, a QR code). The details are
// read and settled, the Pix records passed over and named. Then the same file as editors and old
// transfer programs leave it: a UTF-8 byte-order mark (and a name in UTF-8), lines ended by CR
// alone, Ctrl-Z after the last line; and one converted to UTF-16, refused naming why.
TEST_F(RetornoTest, SantanderPixRecordsAndEditorMarksAreReadRight)
{
    boleto(QStringLiteral("S1"), 1, 20.00_dec, QStringLiteral("87654321"), 33);
    QStringList l;
    const auto seq = [&] { return QString::number(l.size() + 1).rightJustified(6, QLatin1Char('0')); };
    const QString zeros13(13, QLatin1Char('0'));
    // Header: 1 type "0", 2 return "2", 3-9 "RETORNO", 10-11 "01", 12-26 "COBRANCA", 27-30 agency,
    // 31-38 account, 39-46 collection account, 47-76 company, 77-79 "033", 80-94 bank's name,
    // 95-100 date, 101-110 zeros, 392-394 version, 395-400 sequence.
    l << linha400({{1, QStringLiteral("02RETORNO01COBRANCA")}, {27, QStringLiteral("3456")}, {31, QStringLiteral("01234567")},
                   {39, QStringLiteral("01234567")}, {47, QStringLiteral("LOJA DO JOÃO")}, {77, QStringLiteral("033")},
                   {80, QStringLiteral("SANTANDER")}, {95, QStringLiteral("060127")}, {101, QStringLiteral("0000000000")},
                   {392, QStringLiteral("000")}, {395, seq()}});
    // Detail: 2-3 kind of inscription, 4-17 CNPJ, 18-21 agency, 22-29 account, 30-37 collection
    // account, 38-62 company's control, 63-70 nosso número, 108 wallet, 109-110 occurrence,
    // 111-116 its date, 117-126 seu número, 127-134 nosso número, 147-152 due date, 153-165 face
    // value, 166-168 collecting bank, 169-173 agency, 174-175 kind, 176-188 fee, 189-201 other
    // expenses, 202-214 late interest, 215-227 IOF, 228-240 rebate, 241-253 discount, 254-266
    // amount received, 267-279 interest, 280-292 other credits, 294 acceptance, 296-301 credit
    // date, 302-337 payer, 395-400 sequence.
    const auto detalhe = [&](const QString& ocorrencia, const QString& valor, const QString& pago) {
        return linha400({{1, QStringLiteral("102")}, {4, QStringLiteral("12345678000195")}, {18, QStringLiteral("3456")},
                         {22, QStringLiteral("01234567")}, {30, QStringLiteral("01234567")}, {38, QStringLiteral("S1-1")},
                         {63, QStringLiteral("87654321")}, {108, QStringLiteral("5")}, {109, ocorrencia}, {111, QStringLiteral("050127")},
                         {117, QStringLiteral("S1-1")}, {127, QStringLiteral("87654321")}, {147, QStringLiteral("100127")},
                         {153, valor.rightJustified(13, QLatin1Char('0'))}, {166, QStringLiteral("03300001")}, {174, QStringLiteral("01")},
                         {176, QStringLiteral("0000000000250")}, {189, zeros13}, {202, zeros13}, {215, zeros13}, {228, zeros13},
                         {241, zeros13}, {254, pago.rightJustified(13, QLatin1Char('0'))}, {267, zeros13}, {280, zeros13},
                         {294, QStringLiteral("N")}, {296, QStringLiteral("060127")}, {302, QStringLiteral("JOANA PRADO")}, {395, seq()}});
    };
    // The Pix record: type "2", the slip's QR code (a BR Code), the sequence.
    const auto pix = [&] {
        return linha400({{1, QStringLiteral("2")},
                         {2, QStringLiteral("00020101021226870014br.gov.bcb.pix2565qrpix.santander.com.br/qr/v2/cobv/"
                                            "9f2c1a7e5204000053039865802BR5912LOJA DO JOAO6008CURITIBA62070503***6304A1B2")},
                         {395, seq()}});
    };
    l << detalhe(QStringLiteral("02"), QStringLiteral("2000"), QStringLiteral("0"));
    l << pix();
    l << detalhe(QStringLiteral("06"), QStringLiteral("2000"), QStringLiteral("2000"));
    l << pix();
    l << linha400({{1, QStringLiteral("9201033")}, {395, seq()}});
    for (const QString& x : l) ASSERT_EQ(x.size(), 400);

    const auto confere = [&](const Leitura& r, const char* caso) {
        SCOPED_TRACE(caso);
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        EXPECT_EQ(r.banco, QStringLiteral("SANTANDER"));
        ASSERT_EQ(r.linhas.size(), 2);
        EXPECT_EQ(r.linhas[0].linhaArquivo, 2);
        EXPECT_EQ(r.linhas[1].linhaArquivo, 4);
        EXPECT_EQ(r.linhas[1].codOcorrencia, 6);
        EXPECT_EQ(r.linhas[1].vlrPago.toString(), QStringLiteral("20.00"));
        EXPECT_GT(r.linhas[1].chaveBoleto, 0);
        EXPECT_EQ(r.avisos, QStringList{QStringLiteral("2 registros do tipo 2 (dados do Pix do boleto), linhas 3, 5, não trazem títulos a baixar "
                                                       "e foram pulados.")});
        EXPECT_EQ(linhasParaBaixar(r), 1);
    };
    const auto bytes = [&](const QByteArray& inicio, const char* fim, const QByteArray& depois, bool utf8) {
        QByteArray b = inicio;
        for (const QString& x : l) b += (utf8 ? x.toUtf8() : x.toLatin1()) + fim;
        return b + depois;
    };
    const auto arquivo = [&](const char* nome, const QByteArray& b) {
        QFile f(pasta.filePath(QLatin1String(nome)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        return f.fileName();
    };
    confere(le(arquivo("pix.ret", bytes({}, "\r\n", {}, false))), "as the bank writes it");
    confere(le(arquivo("bom.ret", bytes("\xEF\xBB\xBF", "\r\n", {}, true))), "UTF-8 with its mark");
    confere(le(arquivo("cr.ret", bytes({}, "\r", {}, false))), "CR alone");
    confere(le(arquivo("ctrlz.ret", bytes({}, "\r\n", "\x1A", false))), "Ctrl-Z after the last line");
    confere(le(arquivo("tudo.ret", bytes("\xEF\xBB\xBF", "\r", "\x1A\x1A", true))), "all three");
    {
        QByteArray b("\xFF\xFE");
        const QString texto = l.join(QStringLiteral("\r\n"));
        for (QChar c : texto) b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
        const Leitura r = le(arquivo("utf16.ret", b));
        EXPECT_EQ(r.erro, QStringLiteral("O arquivo utf16.ret foi recusado, nada dele pode ser baixado.\nO arquivo está gravado em UTF-16 "
                                         "(um editor de texto o converteu); os bancos gravam um byte por posição. Use o arquivo como o banco o enviou."));
        EXPECT_TRUE(r.linhas.isEmpty());
    }
    // The bank of a first line with the mark, as the window asks before reading.
    EXPECT_EQ(identificaBanco(QString::fromLatin1("\xEF\xBB\xBF") + l[0]), QStringLiteral("SANTANDER"));
    EXPECT_EQ(identificaBanco(QChar(0xFEFF) + l[0]), QStringLiteral("SANTANDER"));
    EXPECT_EQ(identificaBanco(QString::fromLatin1("\xEF\xBB\xBF") + l.join(QLatin1Char('\r'))), QStringLiteral("SANTANDER"));

    // A Pix record whose sequence is not its line's is still a damaged file.
    QStringList trocado = l;
    trocado[2].replace(394, 6, QStringLiteral("000009"));
    EXPECT_EQ(le(grava(QStringLiteral("seq.ret"), trocado)).erro,
              QStringLiteral("O arquivo seq.ret foi recusado, nada dele pode ser baixado.\n"
                             "Linha 3, campo número sequencial do registro (posições 395 a 400): \"000009\" não é o número da linha."));
    Leitura r = le(arquivo("pix2.ret", bytes("\xEF\xBB\xBF", "\r", "\x1A", true)));
    EXPECT_EQ(baixa(r).mensagem, QStringLiteral("Foram baixados 1 títulos"));
    EXPECT_EQ(abertas(), QStringList());
    // A Banco do Brasil CNAB 240 return with the same marks reads as the bank wrote it.
    QList<Titulo> titulos{Titulo{QStringLiteral("77"), 6, 10.00_dec, 10.00_dec}};
    QByteArray bb240("\xEF\xBB\xBF");
    for (const QString& x : arquivoBB(bb, titulos)) bb240 += x.toUtf8() + "\r";
    const Leitura b = le(arquivo("bb.ret", bb240 + "\x1A"));
    ASSERT_TRUE(b.ok()) << b.erro.toStdString();
    EXPECT_EQ(b.linhas.size(), 1);
    EXPECT_TRUE(b.avisos.isEmpty());
}

// Sicredi and Banrisul: their positions (Sicredi's customer code from the file, its amounts by
// their digits so a blank one reads 0; Banrisul's customer code read as 0), texts and motives.
TEST_F(RetornoTest, SicrediAndBanrisul)
{
    struct Texto {
        QString codigo;
        const char* texto;
    } sicredi[] = {{"07", ""}, {"k1", "Título apresentado em duplicidade"}, {"K1", ""}, {"A ", "Aceito"}, {"D", "Desprezado"},
                   {"03", "Código da ocorrência inválido"}, {"E1", "Tarifa de rateio impressão completa posta não"}, {"  ", ""}};
    for (const Texto& t : sicredi) EXPECT_EQ(motivoSicredi(t.codigo), QString::fromUtf8(t.texto)) << t.codigo.toStdString();
    EXPECT_EQ(ocorrenciaSicredi(QStringLiteral("07")), QString());
    EXPECT_EQ(ocorrenciaSicredi(QStringLiteral("17")), QStringLiteral("Liquidação após baixa"));
    struct Banri {
        const char *motivo, *ocorrencia, *texto;
    } banrisul[] = {{"43", "06", "Ocorrência não possui rateio"}, {"43", "07", ""}, {"43", "09", "Ocorrência não possui rateio"},
                    {"  ", "03", ""}, {"86", "24", "Seu número inválido (para retorno de alteração)."}, {"00", "02", "Remessa para rateio aceita, Título aguardando rateio"},
                    {"29", "68", "Efetuado acerto no rateio"}, {"50", "69", "Cancelamento rejeitado, Título já rateado"}, {"08", "02", ""}};
    for (const Banri& b : banrisul)
        EXPECT_EQ(motivoBanrisul(QLatin1String(b.motivo), QLatin1String(b.ocorrencia)), QString::fromUtf8(b.texto)) << b.motivo << "/" << b.ocorrencia;
    EXPECT_EQ(ocorrenciaBanrisul(QStringLiteral("07")), QStringLiteral("Liquidação parcial"));

    boleto(QStringLiteral("SC"), 1, 10.00_dec, QStringLiteral("261234567"), 748);
    boleto(QStringLiteral("BR"), 1, 20.00_dec, QStringLiteral("0001234567"), 41);
    QStringList sc = arquivo400(QStringLiteral("748"), {{48, QStringLiteral("26/123456-7"), QStringLiteral("06"), QStringLiteral("1000"), QStringLiteral("1000")},
                                                        {48, QStringLiteral("26/123456-7"), QStringLiteral("06"), QStringLiteral("1000"), QStringLiteral("0")}});
    sc[1].replace(19, 5, QStringLiteral("00077"));
    sc[2].replace(253, 13, QString(13, QLatin1Char(' '))); // the amount paid blank
    sc[2].replace(318, 4, QStringLiteral("k1A "));
    Leitura s = le(grava(QStringLiteral("sicredi.ret"), sc));
    ASSERT_TRUE(s.ok()) << s.erro.toStdString();
    EXPECT_EQ(s.banco, QStringLiteral("SICREDI"));
    ASSERT_EQ(s.linhas.size(), 2);
    EXPECT_EQ(s.linhas[0].nossoNumero, QStringLiteral("261234567"));
    EXPECT_EQ(s.linhas[0].codCli, 77);
    EXPECT_GT(s.linhas[0].chaveBoleto, 0);
    EXPECT_EQ(s.linhas[0].ocorrencia, QStringLiteral("Liquidação normal"));
    EXPECT_EQ(s.linhas[1].codCli, 0);
    EXPECT_EQ(s.linhas[1].vlrPago.toString(), QStringLiteral("0.00"));
    EXPECT_EQ(s.linhas[1].motivo[0], QStringLiteral("Título apresentado em duplicidade"));
    EXPECT_EQ(s.linhas[1].motivo[1], QStringLiteral("Aceito"));
    EXPECT_EQ(baixa(s).mensagem, QStringLiteral("Foram baixados 1 títulos"));

    QStringList br = arquivo400(QStringLiteral("041"), {{63, QStringLiteral("0001234567"), QStringLiteral("06"), QStringLiteral("2000"), QStringLiteral("2000")}});
    br[1].replace(19, 5, QStringLiteral("00088"));
    br[1].replace(382, 4, QStringLiteral("43  "));
    Leitura b = le(grava(QStringLiteral("banrisul.ret"), br));
    ASSERT_TRUE(b.ok()) << b.erro.toStdString();
    EXPECT_EQ(b.banco, QStringLiteral("BANRISUL"));
    EXPECT_EQ(b.linhas[0].codCli, 0);
    EXPECT_GT(b.linhas[0].chaveBoleto, 0);
    EXPECT_EQ(b.linhas[0].motivo[0], QStringLiteral("Ocorrência não possui rateio"));
    EXPECT_EQ(b.linhas[0].motivo[1], QString());
    EXPECT_EQ(baixa(b).mensagem, QStringLiteral("Foram baixados 1 títulos"));
    EXPECT_EQ(abertas(), QStringList());

    QStringList ruim = sc;
    ruim[1].replace(19, 5, QStringLiteral("0A077"));
    EXPECT_EQ(le(grava(QStringLiteral("sicredi2.ret"), ruim)).erro,
              QStringLiteral("O arquivo sicredi2.ret foi recusado, nada dele pode ser baixado.\n"
                             "Linha 2, campo código do cliente (posições 20 a 24): \"0A077\" não é um número."));

    // An amount is digits only, as Banco do Brasil's and Bradesco's: a sign, a point, a comma or
    // a blank among the digits refuses the file (only an amount left all blank reads 0).
    for (const char* pago : {"-000000015000", "0000000150.00", "0000000150,00", "+000000015000", "   00000150  ", "00000001500O0"}) {
        QStringList sinal = sc;
        sinal[1].replace(253, 13, QLatin1String(pago));
        EXPECT_EQ(le(grava(QStringLiteral("sicredi3.ret"), sinal)).erro,
                  QStringLiteral("O arquivo sicredi3.ret foi recusado, nada dele pode ser baixado.\n"
                                 "Linha 2, campo valor pago (posições 254 a 266): \"%1\" não é um valor.")
                      .arg(QLatin1String(pago)))
            << pago;
        QStringList bradesco = arquivo400(QStringLiteral("237"), {{135, QStringLiteral("000000001234"), QStringLiteral("06"), QStringLiteral("1000"), QStringLiteral("1000")}},
                                          QStringLiteral("BRADESCO"));
        bradesco[1].replace(253, 13, QLatin1String(pago));
        EXPECT_FALSE(le(grava(QStringLiteral("brd400.ret"), bradesco)).ok()) << pago;
    }
}

namespace {

// An Itaú CNAB 400 return at the positions of its public layout: one detail per slip (paid,
// credited on `credito`), the records given in `extras` after each detail, the trailer counting
// `detalhes`.
QStringList arquivoItau400(const Layout& it, const QStringList& nossosNumeros, const QString& credito, const QStringList& extras, int detalhes,
                           const QString& abatimento = QStringLiteral("0"), const QString& juros = QStringLiteral("0"))
{
    QStringList l;
    const auto s = [&] { return QString::number(l.size() + 1); };
    l << cabecalhoItau400(it, s());
    for (const QString& nn : nossosNumeros) {
        l << registro(it, "segmento_1",
                      {{"tipo_registro", "1"}, {"codigo_inscricao", "02"}, {"agencia", "1234"}, {"conta", "12345"}, {"numero_carteira", "109"},
                       {"nosso_numero_02", nn.left(8)}, {"dac_nosso_numero", nn.mid(8, 1)}, {"codigo_carteira", "I"},
                       {"codigo_ocorrencia", "06"}, {"data_ocorrencia", "050127"}, {"vencimento", "100127"}, {"valor_titulo", "10000"},
                       {"codigo_banco", "341"}, {"valor_abatimento", abatimento}, {"valor_principal", cents(100.00_dec - vk::Decimal::fromUnits(abatimento.toLongLong(), 2) + vk::Decimal::fromUnits(juros.toLongLong(), 2))},
                       {"juros_mora_multa", juros}, {"data_credito", credito}, {"nome_pagador", "JOSE"}, {"numero_sequencial_registro", s()}},
                      400);
        for (const QString& tipo : extras) l << linha400({{1, tipo}, {2, QStringLiteral("00020101021226870014br.gov.bcb.pix")}, {395, s().rightJustified(6, QLatin1Char('0'))}});
    }
    l << trailerItau400(it, detalhes, s());
    return l;
}

} // namespace

// The records each bank's layout marks as informative, beside the details: Itaú 400's Pix (3)
// and credit split (4), Bradesco's and Cressol's credit split (3) and Pix (4), Santander 400's
// Pix (2), CNAB 240's segment Y. Each file is read whole, its payment settled, the records passed
// over and told; a record type no layout defines still refuses the file.
TEST_F(RetornoTest, InformativeRecordsOfEveryBankArePassedOverAndTold)
{
    rec(QStringLiteral("INSERT INTO CONFIG_BOLETOS (CAMPO_REF, CAMPO_VALOR, COD_CARTEIRA) VALUES ('CRS_CONVENIO', '0054321', 1)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    const Layout it = leLayout(QStringLiteral("itau-cnab400/cobranca.yml"), "retorno");
    ASSERT_FALSE(it.empty());
    boleto(QStringLiteral("IT"), 1, 100.00_dec, QStringLiteral("123456785"), 341);
    boleto(QStringLiteral("BR"), 1, 30.00_dec, QStringLiteral("000000001234"), 237);
    boleto(QStringLiteral("CR"), 1, 40.00_dec, QStringLiteral("000000005555"), 2372);
    boleto(QStringLiteral("SA"), 1, 20.00_dec, QStringLiteral("87654321"), 33);
    boleto(QStringLiteral("BB"), 1, 10.00_dec, QStringLiteral("77"), 1);
    // A detail followed by informative records, each numbered in its line.
    const auto comExtras = [](QStringList l, const QStringList& tipos) {
        for (int i = 0; i < tipos.size(); ++i)
            l.insert(2 + i, linha400({{1, tipos[i]}, {2, QStringLiteral("00020101021226870014br.gov.bcb.pix")}}));
        for (int i = 0; i < l.size(); ++i) l[i].replace(394, 6, QString::number(i + 1).rightJustified(6, QLatin1Char('0')));
        return l;
    };
    Titulo bbY{QStringLiteral("77"), 6, 10.00_dec, 10.00_dec};
    bbY.segmentoY = true;
    struct Caso {
        const char* banco;
        QStringList linhas;
        QStringList avisos;
        const char* titulo;
    } casos[] = {
        {"ITAU", arquivoItau400(it, {QStringLiteral("123456785")}, QStringLiteral("060127"), {QStringLiteral("3"), QStringLiteral("4")}, 1),
         {QStringLiteral("1 registro do tipo 3 (dados do Pix do boleto), linha 3, não traz títulos a baixar e foi pulado."),
          QStringLiteral("1 registro do tipo 4 (rateio de crédito), linha 4, não traz títulos a baixar e foi pulado.")},
         "IT"},
        {"BRADESCO",
         comExtras(arquivo400(QStringLiteral("237"), {{135, QStringLiteral("000000001234"), QStringLiteral("06"), QStringLiteral("3000"), QStringLiteral("3000")}},
                              QStringLiteral("BRADESCO")),
                   {QStringLiteral("4"), QStringLiteral("3")}),
         {QStringLiteral("1 registro do tipo 3 (rateio de crédito), linha 4, não traz títulos a baixar e foi pulado."),
          QStringLiteral("1 registro do tipo 4 (dados do Pix do boleto), linha 3, não traz títulos a baixar e foi pulado.")},
         "BR"},
        {"CRESSOL",
         comExtras(arquivo400(QStringLiteral("237"), {{71, QStringLiteral("000000005555"), QStringLiteral("06"), QStringLiteral("4000"), QStringLiteral("4000")}}, QString(),
                              QStringLiteral("0054321")),
                   {QStringLiteral("4")}),
         {QStringLiteral("1 registro do tipo 4 (dados do Pix do boleto), linha 3, não traz títulos a baixar e foi pulado.")},
         "CR"},
        {"SANTANDER",
         comExtras(arquivo400(QStringLiteral("033"), {{63, QStringLiteral("87654321"), QStringLiteral("06"), QStringLiteral("2000"), QStringLiteral("2000")}}),
                   {QStringLiteral("2")}),
         {QStringLiteral("1 registro do tipo 2 (dados do Pix do boleto), linha 3, não traz títulos a baixar e foi pulado.")},
         "SA"},
        {"BB", arquivoBB(bb, {bbY}),
         {QStringLiteral("1 registro do segmento Y (dados complementares do título: Pix, e-mail, sacador), linha 5, não traz títulos a baixar e foi pulado.")},
         "BB"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        Leitura r = le(grava(QStringLiteral("info.ret"), c.linhas));
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        EXPECT_EQ(r.banco, QLatin1String(c.banco));
        ASSERT_EQ(r.linhas.size(), 1);
        EXPECT_EQ(r.avisos, c.avisos);
        EXPECT_EQ(baixa(r).mensagem, QStringLiteral("Foram baixados 1 títulos"));
        EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE NRO_TIT = :t"), {{"t", QLatin1String(c.titulo)}}).toInt(), 0);
        EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASRECEBIDAS WHERE NRO_TIT = :t"), {{"t", QLatin1String(c.titulo)}}).toInt(), 1);
    }
    // A type the layout does not define (HSBC has none beside its details) is a damaged file.
    const QStringList hsbc = comExtras(arquivo400(QStringLiteral("399"), {{63, QStringLiteral("1"), QStringLiteral("06"), QStringLiteral("1"), QStringLiteral("1")}}),
                                       {QStringLiteral("3")});
    EXPECT_EQ(le(grava(QStringLiteral("hsbc3.ret"), hsbc)).erro,
              QStringLiteral("O arquivo hsbc3.ret foi recusado, nada dele pode ser baixado.\n"
                             "Linha 3, campo tipo de registro (posições 1 a 1): \"3\" não é um registro do leiaute."));
}

// The dates a file can lie about and its trailer's count: a payment after the day the file was
// written (31/12/2049 in a file of 06/01/2027), or more than five years before it, refuses the
// file naming line, field and positions, at every bank; Itaú's credit date may follow the writing
// by the bank's float (up to 30 days). Itaú 400's trailer counts the details (the title records,
// or every record between header and trailer), Bradesco's the details of some occurrences: one
// more or one less refuses the file.
TEST_F(RetornoTest, DatesOutsideTheFileAndTrailerCountsAreRefused)
{
    const Layout it = leLayout(QStringLiteral("itau-cnab400/cobranca.yml"), "retorno");
    ASSERT_FALSE(it.empty());
    boleto(QStringLiteral("IT"), 1, 100.00_dec, QStringLiteral("123456785"), 341);
    const QString nn = QStringLiteral("123456785");
    const auto bb240 = [&](const QString& data) { return arquivoBB(bb, {Titulo{QStringLiteral("77"), 6, 10.00_dec, 10.00_dec, data}}); };
    const auto hsbc = [&](const QString& data) {
        return arquivo400(QStringLiteral("399"), {{63, QStringLiteral("1"), QStringLiteral("06"), QStringLiteral("1000"), QStringLiteral("1000"), data}});
    };
    const auto sicredi = [&](const QString& data) {
        return arquivo400(QStringLiteral("748"), {{48, QStringLiteral("1"), QStringLiteral("06"), QStringLiteral("1000"), QStringLiteral("1000"), data}});
    };
    struct Caso {
        const char* nome;
        QStringList linhas;
        const char* motivo; // empty: read
    } casos[] = {
        {"BB 2049", bb240(QStringLiteral("31122049")),
         "Linha 4, campo data da ocorrência (posições 138 a 145): \"31122049\" é uma data posterior à geração do arquivo (06/01/2027)."},
        {"BB dia seguinte", bb240(QStringLiteral("07012027")),
         "Linha 4, campo data da ocorrência (posições 138 a 145): \"07012027\" é uma data posterior à geração do arquivo (06/01/2027)."},
        {"BB dia da geração", bb240(QStringLiteral("06012027")), ""},
        {"BB seis anos antes", bb240(QStringLiteral("05012021")),
         "Linha 4, campo data da ocorrência (posições 138 a 145): \"05012021\" é uma data de mais de cinco anos antes da geração do arquivo (06/01/2027)."},
        {"BB cinco anos antes", bb240(QStringLiteral("06012022")), ""},
        {"HSBC 2049", hsbc(QStringLiteral("311249")),
         "Linha 2, campo data da ocorrência (posições 111 a 116): \"311249\" é uma data posterior à geração do arquivo (06/01/2027)."},
        {"Sicredi 2049", sicredi(QStringLiteral("311249")),
         "Linha 2, campo data da ocorrência (posições 111 a 116): \"311249\" é uma data posterior à geração do arquivo (06/01/2027)."},
        {"Itaú crédito 2049", arquivoItau400(it, {nn}, QStringLiteral("311249"), {}, 1),
         "Linha 2, campo data de crédito (posições 296 a 301): \"311249\" é uma data posterior à geração do arquivo (06/01/2027)."},
        {"Itaú crédito 31 dias depois", arquivoItau400(it, {nn}, QStringLiteral("060227"), {}, 1),
         "Linha 2, campo data de crédito (posições 296 a 301): \"060227\" é uma data posterior à geração do arquivo (06/01/2027)."},
        {"Itaú crédito 30 dias depois", arquivoItau400(it, {nn}, QStringLiteral("050227"), {}, 1), ""},
        {"Itaú trailer um a mais", arquivoItau400(it, {nn}, QStringLiteral("060127"), {}, 2),
         "Linha 3, campo quantidade de detalhes (posições 213 a 220): \"00000002\" não é o número de detalhes do arquivo (1)."},
        {"Itaú trailer um a menos", arquivoItau400(it, {nn, nn}, QStringLiteral("060127"), {}, 1),
         "Linha 4, campo quantidade de detalhes (posições 213 a 220): \"00000001\" não é o número de detalhes do arquivo (2)."},
        {"Itaú trailer com o Pix", arquivoItau400(it, {nn}, QStringLiteral("060127"), {QStringLiteral("3")}, 2), ""},
        {"Itaú trailer sem o Pix", arquivoItau400(it, {nn}, QStringLiteral("060127"), {QStringLiteral("3")}, 1), ""},
        {"Itaú trailer além do Pix", arquivoItau400(it, {nn}, QStringLiteral("060127"), {QStringLiteral("3")}, 3),
         "Linha 4, campo quantidade de detalhes (posições 213 a 220): \"00000003\" não é o número de detalhes do arquivo (1)."},
    };
    // Bradesco's trailer counts the details of occurrences 02, 06, 09 and 10...: two
    // liquidations and an entry, told right, one off, or left blank (no count given).
    const auto bradesco = [&](const QString& em58, const QString& em87) {
        QStringList l = arquivo400(QStringLiteral("237"), {{135, QStringLiteral("000000000001"), QStringLiteral("06"), QStringLiteral("1000"), QStringLiteral("1000")},
                                                           {135, QStringLiteral("000000000002"), QStringLiteral("06"), QStringLiteral("1000"), QStringLiteral("1000")},
                                                           {135, QStringLiteral("000000000003"), QStringLiteral("02"), QStringLiteral("1000"), QStringLiteral("0")}},
                                   QStringLiteral("BRADESCO"));
        l.last().replace(57, 5, em58);
        l.last().replace(86, 5, em87);
        return l;
    };
    const Caso contagens[] = {
        {"Bradesco certo", bradesco(QStringLiteral("00001"), QStringLiteral("00002")), ""},
        {"Bradesco em branco", bradesco(QStringLiteral("     "), QStringLiteral("     ")), ""},
        {"Bradesco 06 um a mais", bradesco(QStringLiteral("00001"), QStringLiteral("00003")),
         "Linha 5, campo quantidade de registros da ocorrência 06 (posições 87 a 91): \"00003\" não é o número desses detalhes no arquivo (2)."},
        {"Bradesco 02 um a menos", bradesco(QStringLiteral("00000"), QStringLiteral("00002")),
         "Linha 5, campo quantidade de registros da ocorrência 02 (posições 58 a 62): \"00000\" não é o número desses detalhes no arquivo (1)."},
    };
    for (const Caso& c : contagens) {
        SCOPED_TRACE(c.nome);
        const Leitura r = le(grava(QStringLiteral("brdtr.ret"), c.linhas));
        EXPECT_EQ(r.erro, *c.motivo ? QStringLiteral("O arquivo brdtr.ret foi recusado, nada dele pode ser baixado.\n") + QString::fromUtf8(c.motivo) : QString());
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Leitura r = le(grava(QStringLiteral("datas.ret"), c.linhas));
        if (*c.motivo == 0) {
            EXPECT_TRUE(r.ok()) << r.erro.toStdString();
            continue;
        }
        EXPECT_EQ(r.erro, QStringLiteral("O arquivo datas.ret foi recusado, nada dele pode ser baixado.\n") + QString::fromUtf8(c.motivo));
        EXPECT_TRUE(r.linhas.isEmpty());
        EXPECT_EQ(baixa(r).mensagem, QStringLiteral("Nenhum título localizado para baixar."));
    }
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASRECEBIDAS")).toInt(), 0);
    EXPECT_EQ(abertas(), QStringList{QStringLiteral("IT|1|100")});
    // A header without the day it was written is no return to read.
    QStringList semData = hsbc(QStringLiteral("050127"));
    semData[0].replace(94, 6, QStringLiteral("      "));
    EXPECT_EQ(le(grava(QStringLiteral("semdata.ret"), semData)).erro,
              QStringLiteral("O arquivo semdata.ret foi recusado, nada dele pode ser baixado.\n"
                             "Linha 1, campo data de gravação do arquivo (posições 95 a 100): \"      \" não é uma data."));
}

// The rebate, discount and interest a bank declares settle the title with the payment: no
// question where they cover the balance, the receipt with the amount paid, the rebate and
// discount as its discount and the interest charged; a partial payment answered Yes leaves
// exactly what the payment, rebate and discount did not cover. Bradesco and Itaú 400, Banco do
// Brasil 240 (segment U), each checked against the rows the test reads.
TEST_F(RetornoTest, RebateDiscountAndInterestSettleWithThePayment)
{
    const Layout it = leLayout(QStringLiteral("itau-cnab400/cobranca.yml"), "retorno");
    ASSERT_FALSE(it.empty());
    boleto(QStringLiteral("R1"), 1, 100.00_dec, QStringLiteral("000000000001"), 237);
    boleto(QStringLiteral("R2"), 1, 100.00_dec, QStringLiteral("000000000002"), 237);
    boleto(QStringLiteral("R3"), 1, 100.00_dec, QStringLiteral("000000000003"), 237);
    boleto(QStringLiteral("R4"), 1, 100.00_dec, QStringLiteral("123456785"), 341);
    boleto(QStringLiteral("R5"), 1, 100.00_dec, QStringLiteral("55"), 1);
    // Bradesco: 45 paid with 40 rebated and 15 discounted; 95 paid with 5 of interest and 10
    // rebated; 50 paid with 10 rebated (partial: 40 stays).
    QStringList brd = arquivo400(QStringLiteral("237"), {{135, QStringLiteral("000000000001"), QStringLiteral("06"), QStringLiteral("10000"), QStringLiteral("4500")},
                                                         {135, QStringLiteral("000000000002"), QStringLiteral("06"), QStringLiteral("10000"), QStringLiteral("9500")},
                                                         {135, QStringLiteral("000000000003"), QStringLiteral("06"), QStringLiteral("10000"), QStringLiteral("5000")}},
                                 QStringLiteral("BRADESCO"));
    const auto em = [](QString& l, int pos, const char* v) { l.replace(pos - 1, 13, QString::fromLatin1(v).rightJustified(13, QLatin1Char('0'))); };
    em(brd[1], 228, "4000");
    em(brd[1], 241, "1500");
    em(brd[2], 228, "1000");
    em(brd[2], 267, "500");
    em(brd[3], 228, "1000");
    Leitura b = le(grava(QStringLiteral("abat.ret"), brd));
    ASSERT_TRUE(b.ok()) << b.erro.toStdString();
    EXPECT_EQ(b.linhas[0].abatimento.toString(), QStringLiteral("40.00"));
    EXPECT_EQ(b.linhas[0].desconto.toString(), QStringLiteral("15.00"));
    EXPECT_EQ(b.linhas[1].juros.toString(), QStringLiteral("5.00"));
    QStringList perguntados;
    EXPECT_EQ(baixa(b, [&](const LinhaRetorno& l, const QVariantMap&) {
                  perguntados << l.nossoNumero;
                  return true;
              }).mensagem,
              QStringLiteral("Foram baixados 3 títulos"));
    EXPECT_EQ(perguntados, QStringList{QStringLiteral("000000000003")});
    EXPECT_EQ(estados(b), (QStringList{"000000000001:Total", "000000000002:Total", "000000000003:Parcial"}));
    EXPECT_EQ(b.linhas[2].vlrRest.toString(), QStringLiteral("40.00"));

    // Itaú: 90 paid of which 5 interest, 15 rebated; Banco do Brasil: 70 paid, 20 discounted and
    // 10 rebated.
    Leitura i = le(grava(QStringLiteral("abatit.ret"), arquivoItau400(it, {QStringLiteral("123456785")}, QStringLiteral("060127"), {}, 1,
                                                                        QStringLiteral("1500"), QStringLiteral("500"))));
    ASSERT_TRUE(i.ok()) << i.erro.toStdString();
    EXPECT_EQ(i.linhas[0].vlrPago.toString(), QStringLiteral("90.00"));
    Titulo t{QStringLiteral("55"), 6, 100.00_dec, 70.00_dec};
    t.desconto = 20.00_dec;
    t.abatimento = 10.00_dec;
    Leitura d = le(grava(QStringLiteral("abatbb.ret"), arquivoBB(bb, {t})));
    ASSERT_TRUE(d.ok()) << d.erro.toStdString();
    const auto semPergunta = [](const LinhaRetorno& l, const QVariantMap&) {
        ADD_FAILURE() << "asked about " << l.nossoNumero.toStdString();
        return true;
    };
    EXPECT_EQ(baixa(i, semPergunta).mensagem, QStringLiteral("Foram baixados 1 títulos"));
    EXPECT_EQ(baixa(d, semPergunta).mensagem, QStringLiteral("Foram baixados 1 títulos"));

    EXPECT_EQ(abertas(), QStringList{QStringLiteral("R3|1|40")});
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, VLR_PAG, VLR_DESC, VLR_JURO FROM CONTASRECEBIDAS ORDER BY NRO_TIT")),
              (QStringList{"R1|45|55|0", "R2|95|10|5", "R3|50|10|0", "R4|90|15|5", "R5|70|30|0"}));
    // Read again, nothing is settled twice.
    Leitura b2 = le(grava(QStringLiteral("abat.ret"), brd));
    EXPECT_EQ(baixa(b2, semPergunta).mensagem, QStringLiteral("Nenhum título localizado para baixar."));
    EXPECT_EQ(abertas(), QStringList{QStringLiteral("R3|1|40")});
}

namespace {

// Where a settlement walk over 50 paid slips is killed (SIGKILL): in the walk (at a statement),
// and at the steps of its commit over the receivables (0) and cash-book (1) databases (the main
// one takes part only for the audit rows of an active log).
struct ParadaBaixa {
    const char* nome;
    int comando;                  // the statement of the walk it stops at (0: none)
    vk::db::TwoPhaseStep passo;
    std::size_t participante;
    bool baixada;                 // what the next start finds
};
const ParadaBaixa kParadasBaixa[] = {
    {"NoMeioDaBaixa", 60, vk::db::TwoPhaseStep::Prepare, 0, false},
    {"AntesDoPrimeiroPrepare", 0, vk::db::TwoPhaseStep::Prepare, 0, false},
    {"EntreOsPrepares", 0, vk::db::TwoPhaseStep::Prepare, 1, false},
    {"EntreOsCommits", 0, vk::db::TwoPhaseStep::Commit, 1, true},
    {"DepoisDoUltimoCommit", 0, vk::db::TwoPhaseStep::Committed, 1, true},
};
void PrintTo(const ParadaBaixa& p, std::ostream* os) { *os << p.nome; }

constexpr int kBoletosInterrompidos = 50;

// 50 paid slips with the cash book in use; seeded once, by the parent.
class BaixaBase : public RetornoTest {
protected:
    void SetUp() override
    {
        RetornoTest::SetUp();
        if (HasFatalFailure() || vk::test::DbFixture::bancosDoPai()) return;
        for (int i = 1; i <= kBoletosInterrompidos; ++i) boleto(QStringLiteral("K%1").arg(i), 1, 10.00_dec, QString::number(7000 + i));
        vk::db::Query q(caixaVKQ->mainDb);
        q.setSql(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, "
                                "COD_CTB) VALUES (7, 'RECEBIMENTOS', 'C', 3, 1, 1, 1, 0, 0, 0, '1.1.1')"));
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    }
    Leitura leArquivo50()
    {
        QList<Titulo> t;
        for (int i = 1; i <= kBoletosInterrompidos; ++i) t << Titulo{QString::number(7000 + i), 6, 10.00_dec, 10.00_dec};
        return le(grava(QStringLiteral("cinquenta.ret"), arquivoBB(bb, t)));
    }
    OpcoesBaixa opcoes()
    {
        OpcoesBaixa o;
        o.caixaGeral = true;
        o.contaBanco = 2;
        o.planoContas = QStringLiteral("1.1.1");
        return o;
    }
    int conta(RecordApi& m, const char* tabela) { return linhasEm(m, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).value(0).toInt(); }
};

class BaixaInterrompida : public BaixaBase, public ::testing::WithParamInterface<ParadaBaixa> {};

} // namespace

// After the restart every database holds the whole walk or none of it; settling the file again
// ends with each title settled once.
TEST_P(BaixaInterrompida, EveryDatabaseAllOrNothingAndEachTitleSettledOnce)
{
    const ParadaBaixa& p = GetParam();
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("BaixaFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();
    reabreModulos();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    const int n = p.baixada ? kBoletosInterrompidos : 0;
    EXPECT_EQ(conta(*receber, "CONTASRECEBIDAS"), n);
    EXPECT_EQ(conta(*receber, "CONTASARECEBER"), kBoletosInterrompidos - n);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE DATAPAGAMENTO IS NOT NULL")).toInt(), n);
    EXPECT_EQ(conta(*caixaVKQ, "MOV_CAIXA"), n);

    Leitura l = leArquivo50();
    ASSERT_TRUE(l.ok()) << l.erro.toStdString();
    const ResultadoBaixa b = baixaRetorno(contexto(), *funcoes, l, opcoes());
    EXPECT_TRUE(b.gravou) << b.mensagem.toStdString();
    EXPECT_EQ(b.baixados, kBoletosInterrompidos - n);
    EXPECT_EQ(conta(*receber, "CONTASRECEBIDAS"), kBoletosInterrompidos);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(DISTINCT COD_BARRAS) FROM CONTASRECEBIDAS")).toInt(), kBoletosInterrompidos);
    EXPECT_EQ(conta(*receber, "CONTASARECEBER"), 0);
    EXPECT_EQ(conta(*caixaVKQ, "MOV_CAIXA"), kBoletosInterrompidos);
}

INSTANTIATE_TEST_SUITE_P(Paradas, BaixaInterrompida, ::testing::ValuesIn(kParadasBaixa),
                         [](const ::testing::TestParamInfo<ParadaBaixa>& info) { return std::string(info.param.nome); });

namespace {
// The child: runs only when started by the test above, on its databases.
class BaixaFilho : public vk::test::SoComoFilho<BaixaBase> {};
} // namespace

TEST_F(BaixaFilho, StopsWhereItIsTold)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const ParadaBaixa* p = nullptr;
    for (const ParadaBaixa& k : kParadasBaixa)
        if (nome == QLatin1String(k.nome)) p = &k;
    ASSERT_NE(p, nullptr);
    Leitura l = leArquivo50();
    ASSERT_TRUE(l.ok()) << l.erro.toStdString();
    const ParadaBaixa parada = *p;
    const auto para = [parada] {
        std::printf("PARADA %s\n", parada.nome);
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
    if (parada.comando > 0) {
        int n = 0;
        vk::db::setStatementHook([&n, parada, para](const QString&, const QString&, const QVariantMap&) {
            if (++n == parada.comando) para();
        });
    } else {
        vk::db::setTwoPhaseHook([parada, para](vk::db::TwoPhaseStep passo, std::size_t participante) {
            if (passo == parada.passo && participante == parada.participante) para();
        });
    }
    (void)baixaRetorno(contexto(), *funcoes, l, opcoes());
    ADD_FAILURE() << "the settlement went through without stopping";
}

// ---- The return window ----

namespace {

class JanelaRetorno : public RetornoTest {
protected:
    // A Banco do Brasil file of `n` paid slips (2n + 4 lines), the slips in the receivables.
    QString arquivo(int n)
    {
        QList<Titulo> t;
        for (int i = 0; i < n; ++i) {
            const QString nn = QStringLiteral("12345670000%1").arg(i + 1, 6, 10, QLatin1Char('0'));
            boleto(QStringLiteral("T%1").arg(i + 1), 1, 10.00_dec + vk::Decimal::fromUnits(i * 100, 2), nn);
            t.append({nn, 6, 10.00_dec + vk::Decimal::fromUnits(i * 100, 2), 10.00_dec + vk::Decimal::fromUnits(i * 100, 2),
                      QStringLiteral("%1").arg(28 - i % 20, 2, 10, QLatin1Char('0')) + QStringLiteral("122026"), 6, QStringLiteral("01")});
        }
        return grava(QStringLiteral("janela.ret"), arquivoBB(bb, t));
    }
    std::unique_ptr<TfrmBoletosLerRetorno_V2> abre(const QString& caminho = {})
    {
        auto f = std::make_unique<TfrmBoletosLerRetorno_V2>(contexto());
        f->pastaCodigos = pastaCodigos();
        f->escolheArquivo = [caminho] { return caminho; };
        f->mostraRelatorio = [](const vk::report::Document&) {};
        f->show();
        if (!caminho.isEmpty()) f->btnExecutClick();
        return f;
    }
    QStringList coluna(TfrmBoletosLerRetorno_V2& f, int c)
    {
        QStringList r;
        for (int i = 0; i < f.Grid->rowCount(); ++i) r << f.Grid->item(i, c)->text();
        return r;
    }
    ScriptedDialogs dialogs;
};

} // namespace

// The bar steps once per line read and starts again after 50: 60 lines leave it at 10.
TEST_F(JanelaRetorno, TheProgressBarStepsPerLine)
{
    struct Caso {
        int slips, passos, barra;
    } casos[] = {{1, 6, 6}, {23, 50, 0}, {28, 60, 10}};
    for (const Caso& c : casos) {
        rec(QStringLiteral("DELETE FROM BOLETOS"));
        rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        auto f = abre(arquivo(c.slips));
        ASSERT_EQ(f->Grid->rowCount(), c.slips);
        EXPECT_EQ(f->passosLeitura, c.passos) << c.slips;
        EXPECT_EQ(f->Porcento->maximum(), 50);
        EXPECT_EQ(f->Porcento->value(), c.barra) << c.slips;
    }
}

// Even records not ticked get the zebra colour; a tick takes it off, an untick puts it back.
TEST_F(JanelaRetorno, ZebraRowsAreTheEvenRecordsNotTicked)
{
    auto f = abre(arquivo(4));
    const QColor zebra = uteis->corZebra;
    const auto cor = [&](int r) { return f->Grid->item(r, 1)->background().color(); };
    const auto pintada = [&](int r) { return f->Grid->item(r, 1)->background().style() != Qt::NoBrush && cor(r) == zebra; };
    // Every reader ticks every row: nothing painted.
    for (int r = 0; r < 4; ++r) EXPECT_FALSE(pintada(r)) << r;
    f->btnNenhumClick();
    EXPECT_EQ((QList<bool>{pintada(0), pintada(1), pintada(2), pintada(3)}), (QList<bool>{false, true, false, true}));
    emit f->Grid->cellClicked(1, 4);
    EXPECT_FALSE(pintada(1));
    emit f->Grid->cellClicked(1, 4);
    EXPECT_TRUE(pintada(1));
    emit f->Grid->cellClicked(3, 2); // not the "Baixar" column: nothing changes
    EXPECT_TRUE(pintada(3));
    EXPECT_EQ(f->Grid->item(3, 4)->checkState(), Qt::Unchecked);
}

// The quick search orders the rows by the chosen column and stands on the first row starting
// with the text typed; text that matches nothing leaves the current row.
TEST_F(JanelaRetorno, QuickSearchOrdersAndFinds)
{
    auto f = abre(arquivo(3));
    f->edtOrdem->setCurrentIndex(f->edtOrdem->findText(QStringLiteral("Valor Pago")));
    EXPECT_EQ(coluna(*f, 9), (QStringList{QStringLiteral("10,00"), QStringLiteral("11,00"), QStringLiteral("12,00")}));
    f->edtOrdem->setCurrentIndex(f->edtOrdem->findText(QStringLiteral("Data Pagto")));
    EXPECT_EQ(coluna(*f, 8), (QStringList{QStringLiteral("26/12/2026"), QStringLiteral("27/12/2026"), QStringLiteral("28/12/2026")}));
    // The rows follow their order when settled: the ticks go with the rows.
    EXPECT_EQ(coluna(*f, 9), (QStringList{QStringLiteral("12,00"), QStringLiteral("11,00"), QStringLiteral("10,00")}));
    f->edtOrdem->setCurrentIndex(f->edtOrdem->findText(QStringLiteral("Nosso Numero")));
    f->edtBusca->setText(QStringLiteral("12345670000000002"));
    EXPECT_EQ(f->Grid->currentRow(), 1);
    struct Ruim {
        QString texto;
        int linha;
    } ruins[] = {{QString(), 1},
                 {QStringLiteral("   "), 1},
                 {QStringLiteral("9"), 1},
                 {QStringLiteral("' OR 1=1 --"), 1},
                 {QString(60, QLatin1Char('1')), 1},
                 {QStringLiteral("ção"), 1},
                 {QStringLiteral("123456700000000031"), 1}};
    for (const Ruim& r : ruins) {
        f->edtBusca->setText(r.texto);
        EXPECT_LE(f->edtBusca->text().size(), 50);
        EXPECT_EQ(f->Grid->currentRow(), r.linha) << r.texto.toStdString();
    }
    f->edtBusca->setText(QStringLiteral(" 1234567000000000 "));
    EXPECT_EQ(f->Grid->currentRow(), 0);
    f->edtOrdem->setCurrentIndex(f->edtOrdem->findText(QStringLiteral("Cliente")));
    f->edtBusca->setText(QStringLiteral("jose"));
    EXPECT_EQ(f->Grid->currentRow(), 0);
    EXPECT_EQ(f->leitura.linhas.size(), 3);
}

// The chart-of-accounts code: the default of the customers' receipts, then the standard search
// of the cash book's credit accounts; a cancelled search keeps the code shown.
TEST_F(JanelaRetorno, TheChartCodeComesFromTheStandardSearch)
{
    ajuste(QStringLiteral("EDTNRONIVEISCAIXA"), QStringLiteral("3"));
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("pc_Rec_Cli"), QStringLiteral("01.004.012.000.000.000"));
    struct Conta {
        int cod, nivel, n1, n2, n3;
        const char* nome;
        const char* tipo;
    } contas[] = {{1, 1, 1, 0, 0, "Receitas", "C"}, {4, 2, 1, 4, 0, "Vendas", "C"}, {12, 3, 1, 4, 12, "Balcao", "C"},
                  {15, 3, 1, 4, 5, "Internet", "C"}, {2, 1, 2, 0, 0, "Despesas", "D"}, {41, 2, 2, 1, 0, "Salarios", "D"}};
    for (const Conta& c : contas) {
        vk::db::Query q(caixaVKQ->dtbCaixaVKQ,
                        QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6) "
                                       "VALUES (:c, :n, :t, :l, :n1, :n2, :n3, 0, 0, 0)"),
                        {{"c", c.cod}, {"n", QString::fromLatin1(c.nome)}, {"t", QString::fromLatin1(c.tipo)}, {"l", c.nivel}, {"n1", c.n1}, {"n2", c.n2}, {"n3", c.n3}},
                        &caixaVKQ->ibtCaixaVKQ);
        q.ExecSQL();
    }
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    auto f = abre();
    ASSERT_TRUE(f->pnlCaixaGeral->isVisibleTo(f.get()));
    EXPECT_EQ(f->edtPlanoContas->text(), QStringLiteral("01.004.012.000.000.000"));
    EXPECT_TRUE(f->btnbuscaPlano->isVisibleTo(f.get()));
    EXPECT_EQ(f->btnbuscaPlano->toolTip(), QStringLiteral("Localizar plano de contas"));
    // Cancelled: the default stays.
    dialogs.inspect([](QDialog& d) {
        auto& j = static_cast<TfrmBuscaCXContasCaixa&>(d);
        EXPECT_EQ(j.tblPcContas.RecordCount(), 4); // the credit accounts only
    }).click(QStringLiteral("btnCancelar"));
    f->btnbuscaPlano->click();
    EXPECT_EQ(f->edtPlanoContas->text(), QStringLiteral("01.004.012.000.000.000"));
    dialogs.inspect([](QDialog& d) { ASSERT_TRUE(static_cast<TfrmBuscaCXContasCaixa&>(d).tblPcContas.Locate("cod_con", {15})); })
        .click(QStringLiteral("btnok"));
    f->btnbuscaPlano->click();
    EXPECT_EQ(f->edtPlanoContas->text(), QStringLiteral("01.004.005.000.000.000"));
    EXPECT_EQ(f->lblPlano->text(), QStringLiteral("Internet"));
    EXPECT_TRUE(f->edtPlanoContas->isReadOnly());
}

// The grid's column order and widths are kept for this workstation when the window closes
// and come back at its next opening; a first opening has the columns as built.
TEST_F(JanelaRetorno, TheGridLayoutIsKeptPerWorkstation)
{
    const QString chave = chaveLayoutGrade(QStringLiteral("frmBoletosLerRetorno_V2"));
    {
        auto f = abre(arquivo(2));
        QHeaderView* cab = f->Grid->horizontalHeader();
        EXPECT_EQ(cab->logicalIndex(0), 0);
        EXPECT_EQ(f->Grid->horizontalHeaderItem(2)->data(Qt::UserRole).toString(), QStringLiteral("nossonumero"));
        cab->moveSection(cab->visualIndex(2), 0); // "Nosso Numero" first
        f->Grid->setColumnWidth(1, 333);
        f->btnVoltar->click();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO_ORDEM WHERE NOME_FORM = :k AND SCRIPT_2 = 'e_grade'"), {{"k", chave}}).toInt(), 1);
    auto g = abre(arquivo(0));
    QHeaderView* cab = g->Grid->horizontalHeader();
    EXPECT_EQ(cab->logicalIndex(0), 2);
    EXPECT_EQ(cab->logicalIndex(1), 0);
    EXPECT_EQ(g->Grid->columnWidth(1), 333);
    // Reading a file keeps the widths the user set.
    EXPECT_EQ(g->Grid->rowCount(), 0);
    g->btnVoltar->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO_ORDEM WHERE NOME_FORM = :k"), {{"k", chave}}).toInt(), 1);
}

// The same file settled twice through the window, the second time under the layout the first
// one saved: the "Baixa" column widens to show "Ja baixado" whole; the rows keep the tick the
// reading gave them and nothing is settled twice.
TEST_F(JanelaRetorno, TheSettlementWordReadsWholeOnASecondReading)
{
    const QString caminho = arquivo(2);
    const auto colunaBaixa = [](TfrmBoletosLerRetorno_V2& f) {
        for (int c = 0; c < f.Grid->columnCount(); ++c)
            if (f.Grid->horizontalHeaderItem(c)->text() == QLatin1String("Baixa")) return c;
        return -1;
    };
    const auto cabe = [](TfrmBoletosLerRetorno_V2& f, int c, const QString& texto) {
        const int margem = 2 * (f.Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, f.Grid) + 1);
        return f.Grid->columnWidth(c) >= f.Grid->fontMetrics().horizontalAdvance(texto) + margem;
    };
    const auto baixa = [&](TfrmBoletosLerRetorno_V2& f, const QString& contagem) {
        dialogs.expect(QStringLiteral("Confirma baixa de títulos ?")).click(QStringLiteral("Confirma"));
        dialogs.expect(contagem).click(QStringLiteral("Fechar"));
        f.btnBaixa->click();
    };
    {
        auto f = abre(caminho);
        ASSERT_EQ(f->Grid->rowCount(), 2);
        baixa(*f, QStringLiteral("Foram baixados 2 títulos"));
        const int c = colunaBaixa(*f);
        ASSERT_GE(c, 0);
        EXPECT_EQ(coluna(*f, c), (QStringList{QStringLiteral("Total"), QStringLiteral("Total")}));
        f->btnVoltar->click(); // keeps the widths sized for "Total"
    }
    auto g = abre(caminho);
    g->resize(1366, 768);
    const int c = colunaBaixa(*g);
    ASSERT_GE(c, 0);
    ASSERT_EQ(g->Grid->rowCount(), 2);
    baixa(*g, QStringLiteral("Nenhum título localizado para baixar."));
    EXPECT_EQ(coluna(*g, c), (QStringList{QStringLiteral("Ja baixado"), QStringLiteral("Ja baixado")}));
    EXPECT_TRUE(cabe(*g, c, QStringLiteral("Ja baixado"))) << g->Grid->columnWidth(c);
    for (int r = 0; r < 2; ++r) EXPECT_EQ(g->Grid->item(r, 4)->checkState(), Qt::Checked) << r;
    EXPECT_EQ(recebidas().size(), 2);
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/retorno_1366x768");
    QDir().mkpath(pasta);
    EXPECT_TRUE(g->grab().save(pasta + QStringLiteral("/retorno_de_novo_baixado.png")));
    g->btnVoltar->click();
}

// Nothing to settle is told as such: no file read, or a file whose rows settle nothing (entries,
// rows unticked); the settlement question is never asked of no row.
TEST_F(JanelaRetorno, NothingToSettleSaysWhy)
{
    {
        auto f = abre();
        dialogs.expect(QStringLiteral("Nenhum arquivo de retorno lido: leia o arquivo do banco antes de baixar.")).click(QStringLiteral("Fechar"));
        f->btnBaixa->click();
        EXPECT_EQ(dialogs.pending(), 0);
    }
    boleto(QStringLiteral("E1"), 1, 10.00_dec, QStringLiteral("12345670000000001"));
    const QString entradas = grava(QStringLiteral("entradas.ret"),
                                   arquivoBB(bb, {{QStringLiteral("12345670000000001"), 2, 10.00_dec, 0_dec, QStringLiteral("05012027"), 2}}));
    auto f = abre(entradas);
    ASSERT_EQ(f->Grid->rowCount(), 1);
    dialogs.expect(QStringLiteral("Nenhuma linha deste retorno pode ser baixada")).click(QStringLiteral("Fechar"));
    f->btnBaixa->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(recebidas(), QStringList());
}

// The records a return carries beside its slips' details are told when the file is read: no
// line of the file passes unsaid.
TEST_F(JanelaRetorno, RecordsPassedOverAreTold)
{
    boleto(QStringLiteral("S1"), 1, 20.00_dec, QStringLiteral("87654321"), 33);
    QStringList l = arquivo400(QStringLiteral("033"), {{63, QStringLiteral("87654321"), QStringLiteral("06"), QStringLiteral("2000"), QStringLiteral("2000")}});
    // The slip's Pix record after its detail; the trailer numbered after it.
    l.insert(2, linha400({{1, QStringLiteral("2")}, {2, QStringLiteral("00020101021226870014br.gov.bcb.pix")}, {395, QStringLiteral("000003")}}));
    l[3].replace(394, 6, QStringLiteral("000004"));
    dialogs.expect(QStringLiteral("1 registro do tipo 2 (dados do Pix do boleto), linha 3, não traz títulos a baixar e foi pulado."))
        .click(QStringLiteral("Fechar"));
    auto f = abre(grava(QStringLiteral("pix.ret"), l));
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(f->Grid->rowCount(), 1);
    EXPECT_EQ(f->lblBanco->text(), QStringLiteral("Banco: SANTANDER"));
}
