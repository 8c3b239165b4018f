// The product and participant blocks of the sectioned files, read from staged rows: the fields,
// their widths and cleaning, the consumer block of an NFC-e without participant.
#include "FrameFixture.h"

#include <taxfiles/writers/BlocosSeccionados.h>

using namespace vk::test;
using namespace vk::efd;

namespace {

class BlocosSeccionados : public FrameFixture {};

TEST_F(BlocosSeccionados, ProductBlockAndParticipantBlocks)
{
    escritor->Open_File();
    vk::db::MemTable& p = escritor->registros.tblB_0200;
    p.Append();
    p.FieldByName(QStringLiteral("cod_Item")).setValue(QStringLiteral("77"));
    p.FieldByName(QStringLiteral("desc_item")).setValue(QString::fromUtf8("Pão & Cia | \"integral\""));
    p.FieldByName(QStringLiteral("cod_bar")).setValue(QStringLiteral("7891000315507"));
    p.FieldByName(QStringLiteral("unid_inv")).setValue(QStringLiteral("UN"));
    p.FieldByName(QStringLiteral("tipo_item")).setValue(-1);
    p.FieldByName(QStringLiteral("cod_ncm")).setValue(QStringLiteral("1905900"));
    p.FieldByName(QStringLiteral("aliq_icms")).setValue(QStringLiteral("18"));
    p.Post();
    int perguntas = 0;
    const PerguntaUnidade pergunta = [&](const QString&) -> std::optional<QString> {
        ++perguntas;
        return QStringLiteral("Unidade");
    };
    // A "|" of the description goes as "/": it would split the line's fields.
    EXPECT_EQ(BuscaProduto(p, *nfe, QStringLiteral("77"), pergunta),
              QStringLiteral("__COD_ORIG = 77|DESCR_ITEM = PAo  Cia /  integral|COD_BARRA = 7891000315507|UNID_INV = UN|"
                             "__DESCR_UNID = Unidade|TIPO_ITEM = 00|COD_NCM = 01905900|ALIQ_ICMS = 18,00"));
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(BuscaProduto(p, *nfe, QStringLiteral("78"), pergunta), QString());

    vk::db::MemTable& c = escritor->registros.tblB_0150;
    c.Append();
    c.FieldByName(QStringLiteral("cod_part")).setValue(QStringLiteral("C5"));
    c.FieldByName(QStringLiteral("nome")).setValue(QString::fromUtf8("José D'Ávila"));
    c.FieldByName(QStringLiteral("cod_pais")).setValue(1058);
    c.FieldByName(QStringLiteral("cpf")).setValue(QStringLiteral("52998224725"));
    c.FieldByName(QStringLiteral("ie")).setValue(QStringLiteral("ISENTO"));
    c.FieldByName(QStringLiteral("cod_mun_ibge")).setValue(QStringLiteral("4314902"));
    c.FieldByName(QStringLiteral("endereco")).setValue(QStringLiteral("Rua A, 10"));
    c.FieldByName(QStringLiteral("bairro")).setValue(QStringLiteral("Centro"));
    c.FieldByName(QStringLiteral("uf")).setValue(QStringLiteral("RS"));
    c.Post();
    struct Caso {
        const char *part, *modo, *mod, *esperado;
    } casos[] = {
        {"C5", "SO_UF", "55", "RS"},
        {"C5", "UF", "55",
         "__COD_ORIG = C5|NOME = JosE D Avila|COD_PAIS = 1058|CNPJ = |CPF = 52998224725|IE = |COD_MUN = 4314902|"
         "ENDERECO = Rua A, 10|COMPL = |BAIRRO = Centro|__UF = RS"},
        {"C5", "", "55",
         "__COD_ORIG = C5|NOME = JosE D Avila|COD_PAIS = 1058|CNPJ = |CPF = 52998224725|IE = |COD_MUN = 4314902|"
         "ENDERECO = Rua A, 10|COMPL = |BAIRRO = Centro"},
        {"X", "UF", "65", "__COD_ORIG = 0|NOME = Consumidor Final|COD_PAIS = 1058|ENDERECO = Consumidor Final|__UF = SC"},
        {"X", "UF", "55", ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(Busca_Cli_For(c, QLatin1String(k.part), QLatin1String(k.modo), QLatin1String(k.mod), QStringLiteral("SC")),
                  QString::fromUtf8(k.esperado))
            << k.part << " " << k.modo << " " << k.mod;
    escritor->Close_File();
}

} // namespace
