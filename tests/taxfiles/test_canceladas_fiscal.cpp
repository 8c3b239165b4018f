// A cancelled document in EFD ICMS/IPI's block C: C100 with COD_SIT 02 and only the fields the
// Guia Prático lets it carry (REG, IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC,
// CHV_NFE), no items and no C190, whatever values its staged row holds; the document beside it
// is written whole and the file passes the checker.
#include "FiscalFixture.h"

using namespace vk::test;
using namespace vk::literals;

namespace {

class CanceladasFiscal : public FiscalFixture {};

TEST_F(CanceladasFiscal, ACancelledDocumentCarriesOnlyItsIdentity)
{
    nota({{"vl_doc", 10.00_dec}, {"vl_merc", 10.00_dec}, {"vl_bc_icms", 10.00_dec}, {"vl_icms", 1.70_dec}});
    item({{"vl_item", 10.00_dec}, {"vl_bc_icms", 10.00_dec}, {"aliq_icms", 17_dec}, {"vl_icms", 1.70_dec}});
    const struct {
        const char *modelo, *situacao, *chave;
        int numero;
    } casos[] = {
        {"65", "02", "43240111222333000181650010000000071000000072", 7},
        {"55", "02", "43240111222333000181550010000000081000000083", 8},
        {"55", "05", "", 9},
    };
    int controle = 2;
    for (const auto& c : casos) {
        // Values left on the row must not reach the file.
        nota({{"cod_mod", c.modelo}, {"cod_sit", c.situacao}, {"num_doc_not", c.numero}, {"chv_nfe", c.chave}, {"control", controle},
              {"cod_part", QString(c.modelo) == "65" ? "" : "C1"}, {"vl_doc", 5.00_dec}, {"vl_merc", 5.00_dec}});
        item({{"num_doc_not", c.numero}, {"control", controle++}, {"vl_item", 5.00_dec}});
    }
    const QByteArray dados = geraArquivo({[&] { vk::efd::LineC100_C170_C110Fc(*escritor, estado, true); }, {}, {}, {}, true});
    EXPECT_EQ(problemas(dados), "");
    const QStringList c100 = registros(dados, QStringLiteral("C100"));
    ASSERT_EQ(c100.size(), 4);
    EXPECT_TRUE(c100[0].startsWith(QStringLiteral("|C100|1|0|C1|55|00|1|1|"))) << c100[0].toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c100[i + 1], QStringLiteral("|C100|1|0||%1|%2|1|%3|%4|").arg(QLatin1String(casos[i].modelo), QLatin1String(casos[i].situacao))
                                   .arg(casos[i].numero).arg(QLatin1String(casos[i].chave))
                                   + QString(20, QLatin1Char('|')));
    // Only the whole document has items and groups.
    EXPECT_EQ(registros(dados, QStringLiteral("C170")).size(), 1);
    EXPECT_EQ(registros(dados, QStringLiteral("C190")).size(), 1);
}

} // namespace
