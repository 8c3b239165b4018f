// The counter's NFC-e: the number of the sale's document, the document record filled from the
// sale and emitted through the fiscal console, the totals block of the printed receipt, and
// what a refused document leaves for the next attempt.
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>

#include <core/Mensagens.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/frmNFE_2G.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QComboBox>
#include <QLineEdit>

using vk::Decimal;

namespace {

// A null column becomes a default Decimal here, so a rate or quantity left blank in the item list
// enters the document as zero without AsDecimal being called on a null.
Decimal decimal(const vk::db::Field& f)
{
    return f.IsNull() ? Decimal() : f.AsDecimal();
}

} // namespace

// Zero in NumeroNfce means that no number was taken yet. With no functions object at hand the
// method returns without a change, and the callers go on with the values already there.
void TfrmFrenteBD::coleta_nro_nota_NFCe()
{
    // One number per sale: a second call (a new attempt of the same sale) keeps it.
    if (NumeroNfce != 0 || !m_ctx.funcoesEmUso()) return;
    const int empresa = m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt();
    // The series has to be read first, because the number is then asked for within that series.
    SerieNfce = m_ctx.funcoesEmUso()->Load_Numero_NF(QStringLiteral("CAPTURASERIENFCE"), QStringLiteral("S"), empresa, 0);
    NumeroNfce = m_ctx.funcoesEmUso()->Load_Numero_NF(QStringLiteral("NFCE"), QStringLiteral("S"), empresa, SerieNfce);
    registraNumeroNfce(QStringLiteral("NFCE_TOMADO"), SerieNfce, NumeroNfce);
}

// Collects the whole sale into one plain structure, which Processa_Nfc_e_Valida hands to the
// filling rules. It has a side effect: the first call for a sale takes the document number, even
// if the document is later refused for missing data.
vk::frente::VendaNfce TfrmFrenteBD::montaVendaNfce(const QString& obs, const QDate& emissao)
{
    using vk::frente::DestinatarioNfce;
    vk::frente::VendaNfce v;
    v.chave = SegundosDoDia();
    // This must run before the next two lines, which copy the number and series it sets.
    coleta_nro_nota_NFCe();
    v.numero = NumeroNfce;
    v.serie = SerieNfce;
    v.emissao = emissao;
    v.observacao = obs;
    if (m_ctx.funcoesEmUso()) v.cnpjEmitente = m_ctx.funcoesEmUso()->Load_CNPJ_Empresa(m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt());
    v.semCodigoBarras = marcado(QStringLiteral("chkPrintCean_Nfe"));
    v.nomeCompleto = marcado(QStringLiteral("chkPrintNomeNfce"));
    v.serialOuLote = marcado(QStringLiteral("chkSerial")) || marcado(QStringLiteral("chkLoteCompra"));
    v.segundaForma = marcado(QStringLiteral("chkSegunda_forma_pag"));
    // Card data are asked for when the option is ticked or when TEF is enabled, so enabling TEF is
    // enough even with the option off.
    v.dadosCartao = marcado(QStringLiteral("chk_band_cartao_PDV")) || (m_ctx.aplicativo && m_ctx.aplicativo->TefHabilitado);

    // Recipient: the registered customer of edtCod, else the walk-in buyer typed in.
    const vk::frente::ClienteVenda& comprador = m_venda.cliente();
    const QVariantMap c = cliente(comprador.codigo);
    // A reference, so that both branches below write straight into the structure being returned.
    DestinatarioNfce& d = v.destinatario;
    if (!c.isEmpty()) {
        const auto t = [&c](const char* coluna) { return c.value(QLatin1String(coluna)).toString(); };
        d.tipo = DestinatarioNfce::Tipo::Cadastrado;
        d.pais = c.value(QStringLiteral("COD_PAIS")).toInt();
        d.nomePais = t("NOME_PAIS");
        d.uf = t("UF");
        d.cidade = t("CIDADE");
        // Only type J takes the CNPJ; another value, an empty one included, takes the CPF.
        d.documento = t("TIPOCLI") == QLatin1String("J") ? t("CNPJ") : t("CPF");
        d.endereco = t("ENDERECO");
        d.bairro = t("BAIRRO");
        d.cep = t("CEP");
        d.fone = t("FONE1");
        d.nome = t("NOME");
        d.email = t("EMAIL");
        d.email2 = t("EMAIL2");
    } else if (!comprador.nome.isEmpty() || !comprador.documento.isEmpty()) {
        // A typed buyer supplies just these four fields; the state, country, postal code and
        // e-mails keep their defaults. With neither a name nor a document, the recipient stays
        // exactly as the structure creates it.
        d.tipo = DestinatarioNfce::Tipo::Avulso;
        d.cidade = comprador.cidade;
        d.documento = comprador.documento;
        d.endereco = comprador.endereco;
        d.nome = comprador.nome;
    }

    // The panel is read once, so the discount, the freight and both payment amounts below come
    // from the same reading. The sale's total is taken from TotalVenda instead.
    const ValoresPainelNfce p = valoresPainelNfce();
    v.totalVenda = TotalVenda;
    v.subtotal = p.subtotal;
    v.desconto = p.desconto;
    v.acrescimo = p.acrescimo;
    v.frete = p.frete;
    v.pagamento1.posicao = m_venda.pagamento().indice1;
    v.pagamento1.texto = m_venda.pagamento().forma1;
    v.pagamento1.valor = p.valor1;
    // The index picks the payment (0 the first, 1 the second), and the three card fields are
    // filled in place through the arguments.
    cartaoNfce(0, v.pagamento1.cnpjCredenciadora, v.pagamento1.bandeira, v.pagamento1.autorizacao);
    // The second form is copied even when segundaForma is off; the flag travels with the data, so
    // whoever reads the structure has to look at it.
    v.pagamento2.posicao = m_venda.pagamento().indice2;
    v.pagamento2.texto = m_venda.pagamento().forma2;
    v.pagamento2.valor = p.valor2;
    cartaoNfce(1, v.pagamento2.cnpjCredenciadora, v.pagamento2.bandeira, v.pagamento2.autorizacao);

    // The items, with the fuel data of their products (the emitter's state, the ANP table).
    QString ufEmitente;
    // Marks the emitter's configuration as already looked up, so that several fuel items cost one
    // read and a sale without fuel costs none.
    bool ufLida = false;
    // The loop moves the cursor of the list the counter is working on, so the current row is
    // remembered here and restored after it.
    const vk::db::MemTable::Bookmark marca = tblItensPacote.bookmark();
    for (tblItensPacote.First(); !tblItensPacote.Eof(); tblItensPacote.Next()) {
        const auto f = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
        vk::frente::ItemNfce it;
        it.nroItem = f("Nro_Item").AsInteger();
        it.codigo = f("cod_mer").AsInteger();
        it.codigoBarras = f("cod_bar").AsString();
        it.nomeCompleto = f("nom_mer").AsString();
        it.nomeCurto = f("Ape_Mer").AsString();
        // The serial number wins; the lot number is used only when the serial is empty.
        it.serial = f("serialnumber").AsString().isEmpty() ? f("nro_lote").AsString() : f("serialnumber").AsString();
        it.grade = f("grade").AsString();
        it.unidade = f("uni_mer").AsString();
        it.quantidade = decimal(f("qtd_ven"));
        it.unitario = decimal(f("vlr_uni"));
        it.subtotal = decimal(f("sub_tot"));
        it.ncm = f("cod_ncm").AsString();
        it.cest = f("cod_cest").AsInteger();
        it.cBenef = f("cBenef").AsString();
        it.cfop = f("cfop_vda").AsString();
        it.cstIcms = f("cst_icms").AsString();
        it.servico = f("e_servic").AsString() == QLatin1String("T");
        it.aliqIcms = decimal(f("aliq_icms"));
        it.aliqBcIcm = decimal(f("Aliq_bc_icm"));
        it.aliqIcmSt = decimal(f("aliq_icm_st"));
        it.aliqFcp = decimal(f("aliqFcp"));
        it.cstPisCofins = f("cst_PC").AsInteger();
        it.aliqPis = decimal(f("aliq_pis"));
        it.aliqCofins = decimal(f("aliq_cofins"));
        // The comparison uses the reduced text, while it.cfop keeps the code as stored in the
        // item.
        const QString cfop = SoNumeros(it.cfop);
        // Only these two operation codes lead to the fuel queries. Items with other codes keep the
        // default fuel fields.
        if ((cfop == QLatin1String("5656") || cfop == QLatin1String("5667")) && m_ctx.aplicativo) {
            const vk::frente::Consulta consulta = vk::frente::consultaCombustivelProduto(m_ctx.aplicativo->mainDb, it.codigo);
            vk::db::Query& q = *consulta;
            q.Open();
            if (!q.Eof()) {
                // Trimmed so that a code made of blanks counts as empty and skips the description
                // query below.
                it.codAnp = q.FieldByName(QStringLiteral("COD_ANP")).AsString().trimmed();
                it.uniTrib = q.FieldByName(QStringLiteral("UNI_TRIB")).AsString();
                it.indUniTrib = decimal(q.FieldByName(QStringLiteral("IND_UNI_TRIB")));
                it.pGLP = decimal(q.FieldByName(QStringLiteral("PGLP")));
                it.pGNn = decimal(q.FieldByName(QStringLiteral("PGNN")));
                it.pGNi = decimal(q.FieldByName(QStringLiteral("PGNI")));
                it.vPart = decimal(q.FieldByName(QStringLiteral("VPART")));
            }
            if (!it.codAnp.isEmpty()) {
                const vk::frente::Consulta consultaAnp = vk::frente::consultaDescricaoAnp(m_ctx.aplicativo->mainDb, it.codAnp.toLongLong());
                vk::db::Query& anp = *consultaAnp;
                anp.Open();
                if (!anp.Eof()) it.descAnp = anp.FieldByName(QStringLiteral("DESC_ANP")).AsString();
            }
            if (!ufLida && m_ctx.nfe) {
                // Set before the value is known, so an empty state is not looked up again for the
                // next fuel item.
                ufLida = true;
                ufEmitente = vk::frente::linhaConfigNfe(*m_ctx.nfe).value(QStringLiteral("UF_EMI")).toString();
            }
        }
        v.itens << it;
    }
    // A bookmark of 0 is taken as no row to return to.
    if (marca != 0) tblItensPacote.gotoBookmark(marca);
    v.ufEmitente = ufEmitente;
    return v;
}

// Returns true only when the console answers 1. Missing card fields and a missing console form
// also give false, so the result alone does not tell the caller which of them happened.
bool TfrmFrenteBD::Processa_Nfc_e_Valida(const QString& obs, const QDate& emissao)
{
    if (!frmPrintNotasQel) return false;
    const vk::frente::VendaNfce venda = montaVendaNfce(obs, emissao);
    // Fills the console's own record, which PrintNota_NFC_E then works from; NfceNaoAutorizada
    // later reads the same record to ask about the document.
    const vk::frente::PreenchimentoNfce r = vk::frente::preencheRegistroNfce(frmPrintNotasQel->registro, venda);
    if (r.bloqueado()) {
        // The card data are required: nothing is emitted, the number stays for the next attempt.
        if (m_ctx.dialogosEmUso()) {
            // The dialog is driven in steps: LIMPAR first, one MONTAR for each missing field, and
            // TESTAR last with the heading. Without LIMPAR ahead of them, the fields would be
            // added with no reset.
            m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("LIMPAR"), QString());
            for (const QString& campo : r.camposFaltando) m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("MONTAR"), campo);
            m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("TESTAR"), QStringLiteral("Campos não informados:"));
        } else {
            vk::ui::ShowMessage(QStringLiteral("Campos não informados:\r\n\r\n") + r.camposFaltando.join(QStringLiteral("\r\n")));
        }
        return false;
    }
    return frmPrintNotasQel->PrintNota_NFC_E() == 1;
}

// Asks for the status of the document left in the console's record by the last attempt. An empty
// answer can mean that there was no console, or no row to ask about.
QString TfrmFrenteBD::NfceNaoAutorizada()
{
    if (!frmPrintNotasQel) return {};
    vk::db::MemTable& n = frmPrintNotasQel->registro.tblNotas;
    if (!n.Active() || n.IsEmpty()) return {};
    n.First();
    QString valor;
    const QString resultado = frmPrintNotasQel->janelaNfe()
                                  ->Numero_do_Status(n.FieldByName(QStringLiteral("cnpj_emitente")).AsString(), QStringLiteral("Resultado"),
                                                     valor, 65,
                                                     {n.FieldByName(QStringLiteral("nro_not")).AsString().toInt(),
                                                      n.FieldByName(QStringLiteral("serie_not")).AsString().toInt()})
                                  .trimmed();
    // 998: the emitter gave the number up (cancelled it itself); the next attempt needs a new one.
    if (resultado == QLatin1String("998")) {
        // The zero is what lets coleta_nro_nota_NFCe take another number, since it returns at once
        // while one is held. With other results the sale keeps its number.
        NumeroNfce = 0;
        coleta_nro_nota_NFCe();
    }
    return resultado;
}

QStringList TfrmFrenteBD::Ajusta_print_Acres_desc_NFCE(const QString& forma1, const QString& forma2, const Decimal& acrescimo,
                                                       const Decimal& desconto, const Decimal& frete, const Decimal& subtotal,
                                                       const Decimal& valor1, const Decimal& valor2, const Decimal& troco,
                                                       const Decimal& credito)
{
    // The amounts come from the caller; only the second-form option and the number format are
    // added here.
    return vk::frente::totaisImpressosNfce(forma1, forma2, acrescimo, desconto, frete, subtotal, valor1, valor2, troco, credito,
                                           marcado(QStringLiteral("chkSegunda_forma_pag")),
                                           TfrmCadastroPadrao::formatoNumeros().decimal);
}
