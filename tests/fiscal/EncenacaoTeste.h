#pragma once
// The staged CT-e and MDF-e the layout tests write from: the emitter's settings row, the rows of
// one staged document (put in through the engine's INSERTCTE, as the staging does) and its row in
// the batch's record.
#include "TransporteTeste.h"
#include <tests/support/DadosDoTeste.h>

#include <fiscal/cte/ComandosTransporte.h>
#include <fiscal/cte/LayoutTransporte.h>
#include <platform/db/MemTable.h>

namespace vk::test::cte {

// The emitter of Porto Alegre every staged document is issued by.
inline const char* const kEmitente = "COD_UF_EMI = '43', COD_MUN_EMI = '4314902', MUN_EMI = 'PORTO ALEGRE', UF_EMI = 'RS', "
                                     "TIPO_EMI = 'J', IE_EMI = '096/1234567', FONE_EMI = '(51) 3333-4444', CEP_EMI = '90010-000'";
// The same in the normal tax regime with its RNTRC and street, as the CT-e tests take it.
inline const char* const kEmitenteCte = "TIPO_IMP_DANF = '1', COD_REG_TRIB = '3', NRO_RNTRC = 1234567, END_EMI = 'RUA DOS ANDRADAS', "
                                        "NRO_END_EMI = '100', BAI_EMI = 'CENTRO'";

class EncenacaoFixture : public TransporteFixture {
protected:
    // The settings row, the emitter kind, and the commands over the engine made for it.
    void prepara(int idDocumento, const char* tipo, bool cte)
    {
        id = idDocumento;
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"),
                            QLatin1String(kEmitente) + (cte ? QStringLiteral(", ") + QLatin1String(kEmitenteCte) : QString()),
                            QStringLiteral("1 = 1"));
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        if (tipo) tipoEmissor(tipo);
        else nfe->tblConfigNFE().Refresh();
        cmd = std::make_unique<vk::cte::ComandosTransporte>(*emissor);
    }
    void insere(const char* tabela, const QStringList& pares)
    {
        (void)emissor->INSERTCTE(QLatin1String(tabela), QStringList{"ID_CTE", QString::number(id)} + pares);
    }
    void valor(const char* rotulo, const char* nome, const char* v, const char* inteiro = nullptr, const char* texto = nullptr)
    {
        QStringList p{"ROTULO_CAB", rotulo, "CAMPO_VLR", nome, "VLR_FLT", v};
        if (inteiro) p << "VLR_INT" << inteiro;
        if (texto) p << "VLR_STR" << texto;
        insere("CTE_VALORES", p);
    }
    // A normal CT-e of Porto Alegre to Canoas: its totals (a component of value 0 among them), a
    // paper note's values as item 2, three duplicates staged out of order, one kind of carried
    // document (an NF-e as item 1, or the paper note as item 2), one unit of cargo and a driver.
    // The taker, the observations and the ICMS CST are the test's; its taxes, vehicles and
    // parties it adds itself.
    void encenaCte(int toma, const char* observacoes, int cst, bool comNfe)
    {
        const QString n = QString::number(id);
        insere("CTE", {"NCT", n, "SERIE", "1", "MOD", "57", "CFOP", "5353", "NATOP", QString::fromUtf8("Prestação de serviço"), "FORPAG",
                       "0", "DHEMI", "2024-03-05T10:20:30", "TPCTE", "0", "MODAL", "1", "TPSERV", "0", "XMUNINI", "PORTO ALEGRE", "UFINI",
                       "RS", "XMUNFIM", "CANOAS", "UFFIM", "RS", "RETIRA", "1", "TOMA", QString::number(toma)});
        insere("CTE_COMPLEMENTO",
               {"XEMI", "ANA", "XOBS", QLatin1String(observacoes), "PRODPRED", "ARROZ", "XOUTCAT", "SACOS", "DPREV", "2024-03-08"});
        valor("TOTAIS", "VTPREST", "350.5");
        valor("TOTAIS", "VREC", "350.5");
        valor("TOTAIS", "VTOTTRIB", "42.06");
        valor("TOTAIS", "VCarga", "10000");
        valor("TOTAIS", "CSTICMS", "", QByteArray::number(cst).constData(), "CST");
        valor("TOTAIS-ADC", "VTPREST-COMP", "300.5", nullptr, "Valor Frete");
        valor("TOTAIS-ADC", "VTPREST-COMP", "0", nullptr, "Valor Seguro");
        valor("TOTAIS-ADC", "VTPREST-COMP", "50", nullptr, "Valor Pedagio");
        valor("VLR-ITENS", "VBC2", "100");
        valor("VLR-ITENS", "vicms2", "12");
        valor("VLR-ITENS", "vprod2", "1000");
        valor("VLR-ITENS", "VNF2", "1000");
        const QByteArray d = n.toLatin1() + " - ";
        valor("FATURA", "05/06/2024", "116.84", "3", (d + "3").constData());
        valor("FATURA", "05/04/2024", "116.83", "1", (d + "1").constData());
        valor("FATURA", "05/05/2024", "116.83", "2", (d + "2").constData());
        if (comNfe)
            insere("CTE_ITENS", {"ROTULO_CAB", "NOTAS", "NRO_ITEM", "1", "MOD", "55", "CHAVE", "43240399888777000155550010000001231000001233"});
        else
            insere("CTE_ITENS", {"ROTULO_CAB", "NOTAS", "NRO_ITEM", "2", "MOD", "1", "SERIE", "1", "NDOC", "555", "DEMI", "2024-03-01",
                                 "NCFOP", "5102", "NPESO", "120.5"});
        insere("CTE_ITENS", {"ROTULO_CAB", "UNIDADE", "CUNID", "1", "TPMED", "PESO BRUTO", "QV_CARGA", "120.5"});
        insere("CTE_CAB", {"ROTULO_CAB", "MOTORISTA", "TIPO", "F", "CPF", "12345678909", "XNOME", "JOAO"});
    }
    // CT-e 30: CST 60 with its retained ICMS; a paper note; a hired vehicle whose owner is a company;
    // a company sending to a person.
    void encenaCteRetido()
    {
        id = 30;
        encenaCte(0, "l1\r\nl2", 60, false);
        valor("IMPOSTOS", "VBCSTRET", "350.5");
        valor("IMPOSTOS", "PICMSSTRET", "12");
        valor("IMPOSTOS", "VICMSSTRET", "42.06");
        insere("CTE_ITENS", {"ROTULO_CAB", "VEICULO", "CINT", "5", "PLACA", "ABC1D23", "RENAVAM", "123456789", "UF", "RS", "TPPROP", "T", "TPROD", "3"});
        insere("CTE_CAB", {"ROTULO_CAB", "VEIC5", "TIPO", "J", "CNPJ", "77666555000144", "XNOME", "DONO", "IE", "1234", "UF", "RS", "CPAIS", "0"});
        insere("CTE_CAB", {"ROTULO_CAB", "REMET", "TIPO", "J", "CNPJ", "33444555000166", "IE", "123/456", "XNOME", "REMETENTE", "XFANT", "REM",
                           "FONE", "(51)1111-2222", "XLGR", "RUA A", "NRO", ".", "XBAIRRO", "CENTRO", "XMUN", "PORTO ALEGRE", "UF", "RS",
                           "CEP", "90010-000", "CPAIS", "1058", "XPAIS", "BRASIL", "EMAIL", "r@x.com"});
        insere("CTE_CAB", {"ROTULO_CAB", "DESTI", "TIPO", "F", "CPF", "98765432100", "IE", "ISENTO", "XNOME", "DESTINATARIO", "XLGR", "RUA C", "NRO", "1",
                           "XBAIRRO", "NITEROI", "XMUN", "CANOAS", "UF", "RS", "CEP", "92010000", "CPAIS", "1058", "XPAIS", "BRASIL"});
        registra();
    }
    // CT-e 40: CST 00; an NF-e; insurance; a hired vehicle whose owner is a person; a person sending
    // from a company's pick-up place to a company.
    void encenaCteNormal()
    {
        id = 40;
        encenaCte(3, "l1\r\nl2\r\nl3", 0, true);
        valor("IMPOSTOS", "VBC", "350.5");
        valor("IMPOSTOS", "PICMS", "12");
        valor("IMPOSTOS", "VICMS", "42.06");
        insere("CTE_ITENS", {"ROTULO_CAB", "SEGURO", "RESPSEG", "4", "XSEG", "SEGURADORA A", "NAPOL", "AP1", "QV_CARGA", "10000"});
        insere("CTE_ITENS", {"ROTULO_CAB", "VEICULO", "CINT", "7", "PLACA", "ABC1D23", "RENAVAM", "123456789", "TARA", "8000", "CAPKG", "25000",
                             "CAPM3", "80.5", "TPPROP", "T", "TPVEIC", "0", "TPROD", "3", "TPCAR", "2", "UF", "RS"});
        insere("CTE_CAB", {"ROTULO_CAB", "VEIC7", "TIPO", "F", "CPF", "98765432100", "CEP", "1234567", "XNOME", "DONO", "IE", "ISENTO", "UF",
                           "RS", "CPAIS", "1"});
        insere("CTE_CAB", {"ROTULO_CAB", "REMET", "TIPO", "F", "CPF", "11122233396", "XNOME", "REMETENTE", "XFANT", "REM", "FONE",
                           "(51)1111-2222", "EMAIL", "r@x.com", "XLGR", "RUA A", "NRO", ".", "XBAIRRO", "CENTRO", "XMUN", "PORTO ALEGRE",
                           "UF", "RS", "CEP", "90010-000", "CPAIS", "1058", "XPAIS", "BRASIL"});
        insere("CTE_CAB", {"ROTULO_CAB", "COLET", "TIPO", "J", "CNPJ", "33444555000166", "XNOME", "DEPOSITO", "XLGR", "RUA B", "NRO", "10",
                           "XMUN", "PORTO ALEGRE", "UF", "RS"});
        insere("CTE_CAB", {"ROTULO_CAB", "DESTI", "TIPO", "J", "CNPJ", "55666777000188", "IE", "ISENTO", "XNOME", "DESTINATARIO", "XLGR",
                           "RUA C", "NRO", "1", "XBAIRRO", "NITEROI", "XMUN", "CANOAS", "UF", "RS", "CEP", "92010000", "CPAIS", "1058", "XPAIS", "BRASIL"});
        registra();
    }
    // MDF-e 20 of Porto Alegre to Florianópolis through RS and SC: a hired traction unit of a company,
    // two trailers (one hired from a person), a contracting party, a driver, two CT-e and an NF-e,
    // insurance by the emitter and by the contracting party.
    void encenaMdfe()
    {
        id = 20;
        insere("CTE", {"NCT", "20", "SERIE", "1", "MOD", "58", "MODAL", "1", "DHEMI", "2024-03-05T10:20:30", "UFINI", "RS", "UFFIM", "SC",
                       "XMUNINI", "PORTO ALEGRE", "XMUNFIM", "FLORIANOPOLIS", "TPSERV", "1"});
        insere("CTE_COMPLEMENTO", {"XOUTCAT", "5-Carga Geral", "PRODPRED", "ARROZ", "XCARACSER", "90010-000", "XCARACAD", "88010-000",
                                   "DPREV", "2024-03-06", "XOBSFISCO", "rs\r\n\r\nsc"});
        insere("CTE_VALORES", {"ROTULO_CAB", "TOTAIS", "CAMPO_VLR", "qcte", "VLR_INT", "2"});
        insere("CTE_VALORES", {"ROTULO_CAB", "TOTAIS", "CAMPO_VLR", "QNFE", "VLR_INT", "1"});
        insere("CTE_VALORES", {"ROTULO_CAB", "TOTAIS", "CAMPO_VLR", "cUnid", "VLR_INT", "1"});
        insere("CTE_VALORES", {"ROTULO_CAB", "TOTAIS", "CAMPO_VLR", "vCarga", "VLR_FLT", "1500.125"});
        insere("CTE_VALORES", {"ROTULO_CAB", "TOTAIS", "CAMPO_VLR", "qCarga", "VLR_FLT", "320.5"});
        insere("CTE_CAB", {"ROTULO_CAB", "CONTRATANT", "TIPO", "J", "CNPJ", "33444555000166", "XNOME", "CLIENTE CONTRATANTE",
                           "XMUN", "CANOAS", "UF", "RS"});
        insere("CTE_CAB", {"ROTULO_CAB", "MOTORISTA", "TIPO", "F", "CPF", "12345678909", "XNOME", "JOAO MOTORISTA"});
        insere("CTE_CAB", {"ROTULO_CAB", "VEIT5", "TIPO", "J", "CNPJ", "77666555000144", "CEP", "1234567", "XNOME", "DONO FROTA", "IE",
                           "1234", "UF", "RS", "CPAIS", "0"});
        insere("CTE_CAB", {"ROTULO_CAB", "VEIC8", "TIPO", "F", "CPF", "98765432100", "XNOME", "DONO REBOQUE", "IE", "ISENTO", "UF", "SC",
                           "CPAIS", "1"});
        insere("CTE_ITENS", {"ROTULO_CAB", "VEICULO", "NRO_ITEM", "1", "CINT", "7", "PLACA", "REB0001", "RENAVAM", "111111111", "TARA", "4000.5",
                             "CAPKG", "20000", "CAPM3", "60", "TPCAR", "2", "UF", "RS", "TPPROP", "P"});
        insere("CTE_ITENS", {"ROTULO_CAB", "VEITRAK", "NRO_ITEM", "99999", "CINT", "5", "PLACA", "ABC1D23", "RENAVAM", "12345678901",
                             "TARA", "8000", "CAPKG", "25000", "CAPM3", "80", "TPROD", "3", "TPCAR", "2", "UF", "RS", "TPPROP", "T"});
        insere("CTE_ITENS", {"ROTULO_CAB", "VEICULO", "NRO_ITEM", "2", "CINT", "8", "PLACA", "REB0002", "RENAVAM", "222222222", "TARA", "4100",
                             "CAPKG", "20000", "CAPM3", "60", "TPCAR", "2", "UF", "SC", "TPPROP", "T"});
        insere("CTE_ITENS", {"ROTULO_CAB", "NOTAS", "MOD", "57", "CHAVE", "43240311222333000181570010000000011000000014"});
        insere("CTE_ITENS", {"ROTULO_CAB", "NOTAS", "MOD", "55", "CHAVE", "43240399888777000155550010000001231000001233"});
        insere("CTE_ITENS", {"ROTULO_CAB", "NOTAS", "MOD", "57", "CHAVE", "43240311222333000181570010000000021000000020"});
        insere("CTE_ITENS", {"ROTULO_CAB", "SEGURO", "RESPSEG", "1", "XSEG", "SEGURADORA A", "RENAVAM", "44555666000199", "NAPOL",
                             "AP1", "CHAVE", "AV1"});
        insere("CTE_ITENS", {"ROTULO_CAB", "SEGURO", "RESPSEG", "2", "NDOC", "33444555000166", "XSEG", "SEGURADORA B", "RENAVAM",
                             "55666777000188", "NAPOL", "AP2", "CHAVE", "AV2"});
        registra(58);
    }
    // Commits the staging and puts the document in the batch's record.
    void registra(int modelo = 57)
    {
        ASSERT_TRUE(emissor->INSERTCTE(QStringLiteral("COMMIT"), {}).gravou());
        if (modelo == 58) registro.TipoDocumento = QStringLiteral("MDFE");
        registro.novaNota(id);
        vk::db::MemTable& n = registro.tblNotas;
        n.FieldByName(QStringLiteral("nro_not")).setValue(QString::number(id));
        n.FieldByName(QStringLiteral("nro_serie_not")).setValue(1);
        n.FieldByName(QStringLiteral("Modelo")).setValue(modelo);
        n.FieldByName(QStringLiteral("cnpj_emitente")).setValue(kCnpj);
        n.Post();
    }
    vk::cte::PedidoLayout pedido(const QVariantMap& config) { return {id, config, relogio.agora(), 0}; }

    int id = 0;
    std::unique_ptr<vk::cte::ComandosTransporte> cmd;
};

inline QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

} // namespace vk::test::cte
