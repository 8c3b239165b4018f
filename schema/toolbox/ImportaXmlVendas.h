#pragma once
// The import of the shop's own sales XML files: an authorised NF-e (model 55) becomes a sales
// invoice (NOTA_FISCAL, ITENS_NOTA), an authorised NFC-e (model 65) a sale coupon (Cupom_Fiscal,
// ItensCupom, stored through the counter's one store of a sale), each with its DanfeNFE state row; customers, natures of operation, products and
// ICMS profiles they need are created on the way. A second pass removes the coupons of NFC-e
// files that are not authorised. Also the check list of the files' totals and its sum.
//
// Every file is read before anything is written: one file that is not well-formed XML stops
// the job with its message and nothing changed. Values from the files reach the database only
// as bound parameters and are stored as the files hold them. Documents already present are
// left alone, so importing the same files again writes nothing. The import is one business
// operation over the three databases (main, receivables, fiscal documents), committed together
// at the end: a failure, or the program stopped halfway through the commit, leaves the
// documents in all of them or in none.
#include <core/rules/XmlNfeLeitor.h>
#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDate>
#include <QString>
#include <QStringList>

class Operacao;
class QProgressBar;
class RecordApi;
class TfrmFuncoesAplicativo;

namespace vk::toolbox {

struct ResultadoImportacaoXml {
    bool concluido = false; // every write committed (also when there was nothing to write)
    int notas = 0;          // NF-e written as invoices
    int cupons = 0;         // NFC-e written as coupons
    int canceladas = 0;     // coupons removed for NFC-e not authorised
    int existentes = 0;     // authorised documents already in the database
    QStringList memo;       // the log memo's lines
    QString erro;           // why nothing was written (a file that could not be read)
};

// "Localizar arquivo e Importar" over chosen files, in the given order. Needs the main,
// receivables and fiscal-document modules and the business library. A file that cannot be read
// shows its message; a database failure shows "Processo não Concluído..." (both through the
// program's message boxes).
ResultadoImportacaoXml importaXmlVendas(const Contexto& ctx, const QStringList& arquivos, QProgressBar* barra = nullptr);
// The same over the "*.xml" files of a folder, in name order.
ResultadoImportacaoXml importaXmlVendasPasta(const Contexto& ctx, const QString& pasta, QProgressBar* barra = nullptr);

// The rules the import applies, kept apart so that other jobs can use them. The rules write
// through the program's modules inside the caller's operation and never commit.
class ImportadorXmlVendas {
public:
    explicit ImportadorXmlVendas(Operacao& op);

    // The nature of operation of a CFOP (as in the file, 5102, or dotted, 5.102); created,
    // inactive, when there is none. The result stays in CodNaturezaArquivo.
    void testaNatureza(const QString& cfop, const QString& cstPis = QString());
    // The product of an item: by barcode (0 when unknown), or without a barcode by its name
    // (created when unknown). The result stays in CodProdutoArquivo.
    void testaProduto(const QString& codBar, const QString& nome, const XmlNfeItem* item = nullptr);
    // The customer of a recipient document (digits): 14 digits a company, others a person.
    // Created when missing only when `cria`; 0 when not found.
    int testaCliente(const XmlNfe& doc, bool cria);

    // First pass for one document: writes it when authorised and absent (an invoice header this
    // import left without items is written again whole: Refeita). Answers what it did.
    enum class Efeito { Nada, Nota, Cupom, Existente, Cancelado, Refeita };
    Efeito importa(const XmlNfe& doc);
    // Second pass: removes the coupon of an NFC-e that is not authorised.
    Efeito cancela(const XmlNfe& doc);
    // The four log lines written before each document.
    QStringList linhasMemo(const XmlNfe& doc) const;

    int CodNaturezaArquivo = 0;
    int CodProdutoArquivo = 0;

    static QString cfopPontuado(const QString& cfop);   // 5102 -> 5.102
    static QString dataMDA(const QString& ddmmaaaa);     // 05/03/2019 -> 03/05/2019
    static QString filial(const XmlNfe& doc);           // characters 9 to 14 of the emitter's CNPJ

private:
    void importaNota(const XmlNfe& doc);
    void importaCupom(const XmlNfe& doc);
    bool temDanfe(const XmlNfe& doc, const QString& modelo);
    void insereDanfe(const XmlNfe& doc, bool nfe);

    Operacao& m_op;
    Contexto m_ctx;
    RecordApi& m_aplic;
    RecordApi& m_receber;
    RecordApi& m_nfe;
    TfrmFuncoesAplicativo& m_funcoes;
    QString m_vendedor;
    QString m_cnpjConsulta, m_cpfConsulta; // masked documents of the last customer look-up
};

// ---- The check list ("Localizar arquivo e Conferir Grade", "Soma XMl") ----

// The in-memory list: Data (date), Nota, Serie (integers), Total, Produtos (exact amounts), Chave (44),
// Status and Modelo (integers).
void criaGradeConferencia(vk::db::MemTable& grade);
// Empties the list and adds one row per file; a file that cannot be read stops it with its
// message (false), leaving the list empty.
bool conferirXml(const QStringList& arquivos, vk::db::MemTable& grade, QString* erro = nullptr);
// The sum of Produtos (produto true) or Total over the rows whose Serie and Status, as texts,
// are the given ones and whose Data lies between the two dates, both included.
vk::Decimal somaXml(vk::db::MemTable& grade, const QString& serie, const QString& status, const QDate& inicio,
                    const QDate& fim, bool produto);

} // namespace vk::toolbox
