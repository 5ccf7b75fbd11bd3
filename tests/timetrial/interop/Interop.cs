// The other side of the time-trial file interop test: the platform's own BinaryFormatter writes
// files our reader must accept and reads the files our writer produces.
//
// Compiled as HopHeist.exe at version 1.0.0.0, so the library identity our writer records,
// "HopHeist, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", resolves to these very types
// without a binder. With --library the writer names a different library through a
// SerializationBinder, as another build of the game would, to check that our reader matches
// classes by name only.
//
// Usage:
//   HopHeist.exe write-records FILE CASE [--library NAME]
//   HopHeist.exe write-history FILE CASE [--library NAME]
//   HopHeist.exe dump-records FILE | dump-history FILE     (reads with BinaryFormatter)
//   HopHeist.exe expect-records CASE | expect-history CASE (the case's data, same dump format)
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

public static class TimeTrialStore {
    [Serializable]
    public class MapRecord {
        public float time;
        public int mapVersion;
        public MapRecord(float time, int mapVersion) { this.time = time; this.mapVersion = mapVersion; }
    }
}

[Serializable]
public class PlayerPathHistory {
    public int version = 1;
    [NonSerialized] public List<int> posScalePoints;
    [NonSerialized] public List<byte> rotationPoints;
    [NonSerialized] public List<short> respawnPoints;
    public int[] posScalePointsArray;
    public byte[] rotationPointsArray;
    public short[] respawnPointsArray;
}

// Names our assembly as another library, the way a different build would.
class ForeignLibraryBinder : SerializationBinder {
    readonly string library;
    public ForeignLibraryBinder(string library) { this.library = library; }
    public override void BindToName(Type t, out string assemblyName, out string typeName) {
        if (t.Assembly == typeof(PlayerPathHistory).Assembly) {
            assemblyName = library;
            typeName = t.FullName;
        } else {
            assemblyName = null;
            typeName = null;
        }
    }
    public override Type BindToType(string assemblyName, string typeName) { return null; }
}

static class Interop {
    static Dictionary<string, List<TimeTrialStore.MapRecord>> Records(string name) {
        var d = new Dictionary<string, List<TimeTrialStore.MapRecord>>();
        switch (name) {
            case "empty":
                break;
            case "first":
                d["0"] = new List<TimeTrialStore.MapRecord> { new TimeTrialStore.MapRecord(42.5f, 1) };
                break;
            case "mixed":
                // Built the untidy way a long-lived table is: removed keys, lists with spare capacity.
                d["gone"] = new List<TimeTrialStore.MapRecord>();
                d["0"] = new List<TimeTrialStore.MapRecord> { new TimeTrialStore.MapRecord(42.5f, 1), new TimeTrialStore.MapRecord(40f, 2) };
                d["1"] = new List<TimeTrialStore.MapRecord> { new TimeTrialStore.MapRecord(3f, 1) };
                d["1"].RemoveAt(0);
                d["2"] = new List<TimeTrialStore.MapRecord> { new TimeTrialStore.MapRecord(9.5f, 3) };
                d.Remove("gone");
                var ten = new List<TimeTrialStore.MapRecord>();
                for (int i = 0; i < 9; i++) ten.Add(new TimeTrialStore.MapRecord(i, 100 + i));
                ten.RemoveRange(0, 9);
                ten.Add(new TimeTrialStore.MapRecord(65.25f, 1));
                ten.Add(new TimeTrialStore.MapRecord(600f, 2));
                ten.Add(new TimeTrialStore.MapRecord(0.001f, 5));
                d["10"] = ten;
                d["\u00fc-map"] = new List<TimeTrialStore.MapRecord> { new TimeTrialStore.MapRecord(1.5f, -1) };
                for (int i = 3; i < 9; i++) d[i.ToString()] = new List<TimeTrialStore.MapRecord> { new TimeTrialStore.MapRecord(i * 1.25f, i) };
                break;
            case "shared-empty":
                // Lists made empty share the runtime's one empty array, so the file refers to a
                // single array object from every one of them.
                d["0"] = new List<TimeTrialStore.MapRecord>();
                d["1"] = new List<TimeTrialStore.MapRecord> { new TimeTrialStore.MapRecord(42.5f, 1) };
                d["2"] = new List<TimeTrialStore.MapRecord>();
                d["3"] = new List<TimeTrialStore.MapRecord>();
                break;
            default:
                throw new ArgumentException("unknown records case " + name);
        }
        return d;
    }

    static PlayerPathHistory History(string name) {
        var h = new PlayerPathHistory();
        switch (name) {
            case "nulls":
                break;
            case "empty":
                h.posScalePointsArray = new int[0];
                h.rotationPointsArray = new byte[0];
                h.respawnPointsArray = new short[0];
                break;
            case "sample":
                h.posScalePointsArray = new int[] { 0x30315FC8, 0, 0x3FFFFFFF, 0x10002000 };
                h.rotationPointsArray = new byte[] { 64, 0, 255, 1 };
                h.respawnPointsArray = new short[] { 0, 123 };
                break;
            case "long": {
                const int n = 2999;
                h.version = 7;
                h.posScalePointsArray = new int[n];
                h.rotationPointsArray = new byte[n];
                for (int i = 0; i < n; i++) {
                    h.posScalePointsArray[i] = (int)(((uint)i * 2654435761u) & 0x3FFFFFFFu);
                    h.rotationPointsArray[i] = (byte)(i * 37);
                }
                h.respawnPointsArray = new short[] { 0, 17, 17, 500, 2998, 32767 };
                break;
            }
            default:
                throw new ArgumentException("unknown history case " + name);
        }
        return h;
    }

    static string Hex(string s) {
        var sb = new StringBuilder();
        foreach (byte b in Encoding.UTF8.GetBytes(s)) sb.Append(b.ToString("x2"));
        return sb.ToString();
    }

    static string FloatBits(float f) {
        return BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8");
    }

    // One canonical text for a table, shared with the C++ driver: keys in byte order, times as bits.
    static void DumpRecords(Dictionary<string, List<TimeTrialStore.MapRecord>> d) {
        var keys = new List<string>(d.Keys);
        keys.Sort((a, b) => string.CompareOrdinal(a, b));
        Console.Write("records " + keys.Count + "\n");
        foreach (var k in keys) {
            Console.Write("map " + Hex(k) + " " + d[k].Count + "\n");
            foreach (var r in d[k]) Console.Write(" " + FloatBits(r.time) + " " + r.mapVersion + "\n");
        }
    }

    static void DumpArray<T>(string name, T[] a, Func<T, string> fmt) {
        if (a == null) { Console.Write(name + " null\n"); return; }
        var sb = new StringBuilder(name + " " + a.Length + ":");
        foreach (var v in a) sb.Append(" " + fmt(v));
        Console.Write(sb.ToString() + "\n");
    }

    static void DumpHistory(PlayerPathHistory h) {
        Console.Write("version " + h.version + "\n");
        DumpArray("pos", h.posScalePointsArray, v => ((uint)v).ToString("x8"));
        DumpArray("rot", h.rotationPointsArray, v => v.ToString());
        DumpArray("respawn", h.respawnPointsArray, v => v.ToString());
    }

    static BinaryFormatter Formatter(string[] args) {
        var f = new BinaryFormatter();
        for (int i = 0; i + 1 < args.Length; i++)
            if (args[i] == "--library") f.Binder = new ForeignLibraryBinder(args[i + 1]);
        return f;
    }

    static object Read(string file) {
        using (var s = File.OpenRead(file)) return new BinaryFormatter().Deserialize(s);
    }

    static int Main(string[] args) {
        if (args.Length < 2) {
            Console.Error.WriteLine("usage: HopHeist.exe COMMAND ARGS");
            return 2;
        }
        switch (args[0]) {
            case "write-records":
                using (var s = File.Create(args[1])) Formatter(args).Serialize(s, Records(args[2]));
                return 0;
            case "write-history":
                using (var s = File.Create(args[1])) Formatter(args).Serialize(s, History(args[2]));
                return 0;
            case "dump-records":
                DumpRecords((Dictionary<string, List<TimeTrialStore.MapRecord>>)Read(args[1]));
                return 0;
            case "dump-history":
                DumpHistory((PlayerPathHistory)Read(args[1]));
                return 0;
            case "expect-records":
                DumpRecords(Records(args[1]));
                return 0;
            case "expect-history":
                DumpHistory(History(args[1]));
                return 0;
        }
        Console.Error.WriteLine("unknown command " + args[0]);
        return 2;
    }
}
