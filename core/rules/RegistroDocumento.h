#pragma once
// The document record: the one in-memory shape in which every fiscal document travels (NF-e 55,
// NFC-e 65, NFS-e 99, CT-e 57, MDF-e). Sales invoices, the counter, purchases (through the NF-e
// XML reader) and the transport documents fill it; the text writers of the emitter read it.
// Seven in-memory tables keyed by the integer `nota`; several documents may stand in it at
// once, and a reader takes a document's children by filtering on "Nota=" + its key. Nothing of
// it is stored: it lives from OpenFile to CloseFile_tbl.
//
// Fill protocol:
//     reg.OpenFile();
//     reg.novaNota(chave);  ... header fields ...          (Modelo from TipoDocumento)
//     reg.novoItem(chave);  ... item fields ...  reg.postaItem();   (lots while the item is open)
//     ... tblObsCorpo, tblVolumes, tblFatura, tblPagamentos rows ...  reg.tblNotas.Post();
//     ... the console's send operation ...
//     reg.CloseFile_tbl();
#include <platform/db/MemTable.h>

#include <QString>

namespace vk::nfe {

class RegistroDocumento {
public:
    RegistroDocumento();

    vk::db::MemTable tblNotas, tblItens, tblObsCorpo, tblVolumes, tblLotesMed, tblPagamentos, tblFatura;

    // "NFE" or "CTE": the model new tblNotas rows get (55 or 57).
    QString TipoDocumento = QStringLiteral("NFE");
    // Decimal sign of the number texts the filler writes into the item rows.
    QString SeparadorDecimal = QStringLiteral(".");
    // Read by the ICMS group writer: the expenses derived from desc_porc_cota go into the ICMS.
    bool SomaDespesasNoIcms = true;

    // Closes the seven tables and opens each empty again.
    void OpenFile();
    // Closes the seven tables, discarding their rows.
    void CloseFile_tbl();
    void CloseFile() { CloseFile_tbl(); }

    // Appends a document row with its key and the defaults (Modelo by TipoDocumento, cod_pais 0,
    // cid_prest_servico 0).
    void novaNota(int nota);
    // Appends an item row of the document with the defaults (tax figures 0, cst_IPI 50).
    void novoItem(int nota);
    // Posts the item row; its quantity, unit price and total lose their thousands separators
    // first ("," when the decimal sign is ".", else ".").
    void postaItem();

    // The CST without its origin digit: characters 2 to 5 as a number ("060" gives 60, "0102"
    // gives 102, "41" gives 1, "" gives 0).
    static int CST_do_Icms(const QString& cst);
    // The model a send uses: 0 becomes 55 (NF-e) or 65 (NFC-e); the purpose 0 becomes 1.
    static int modeloParaEnvio(int modelo, bool nfce) { return modelo != 0 ? modelo : (nfce ? 65 : 55); }
    static int finalidadeParaEnvio(int finalidade) { return finalidade != 0 ? finalidade : 1; }
};

} // namespace vk::nfe
